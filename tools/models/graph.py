# Copyright Quorvane. All rights reserved.
"""A small builder of ONNX graphs: nodes, constants and the finished model.

Every model the tool writes uses one operator set (OPSET) and declares only its single
input and its outputs: no intermediate value_info, so the person model's spatial sizes
can be rewritten by the loader's patcher and the runtime infers the rest.
"""
import numpy as np
import onnx
from onnx import helper, numpy_helper, TensorProto

OPSET = 13
IR_VERSION = 7


class Graph:
    def __init__(self, prefix=""):
        self.prefix = prefix
        self.nodes = []
        self.initializers = []
        self._count = 0

    def name(self, hint):
        self._count += 1
        return f"{self.prefix}{hint}_{self._count}"

    def const(self, value, hint="const", dtype=np.float32):
        name = self.name(hint)
        self.initializers.append(numpy_helper.from_array(np.asarray(value, dtype=dtype), name))
        return name

    def op(self, op_type, inputs, hint=None, outputs=1, **attrs):
        names = [self.name(hint or op_type.lower()) for _ in range(outputs)]
        self.nodes.append(helper.make_node(op_type, list(inputs), names, name=names[0], **attrs))
        return names[0] if outputs == 1 else names

    def rename_output(self, value, name):
        """Makes the node that produces `value` write `name` instead (for graph outputs)."""
        for node in self.nodes:
            for i, out in enumerate(node.output):
                if out == value:
                    node.output[i] = name
            for i, inp in enumerate(node.input):
                if inp == value:
                    node.input[i] = name
        return name

    def model(self, input_name, input_shape, outputs, doc=""):
        """The finished model: one float input and the named float outputs with shapes."""
        graph = helper.make_graph(
            self.nodes, "graph",
            [helper.make_tensor_value_info(input_name, TensorProto.FLOAT, input_shape)],
            [helper.make_tensor_value_info(n, TensorProto.FLOAT, s) for n, s in outputs],
            initializer=self.initializers)
        model = helper.make_model(graph, producer_name="kitesuite-models",
                                  opset_imports=[helper.make_opsetid("", OPSET)], doc_string=doc)
        model.ir_version = IR_VERSION
        onnx.checker.check_model(model)
        return model
