# Copyright Quorvane. All rights reserved.
"""ONNX Runtime through its C API, for the model tool's checks.

The library is the one the plug-ins load (from the npm package in the cache); it has no
Python binding, so this module calls its function table with ctypes, at the slot
positions of API version 21, the same slots the plug-ins' runtime layer uses. A session
runs one model on float inputs and returns every output as a numpy array.
"""
import ctypes
import numpy as np

API_VERSION = 21
_P = ctypes.c_void_p


def _slot(table, index, restype, *argtypes):
    address = ctypes.cast(table, ctypes.POINTER(_P))[index]
    return ctypes.CFUNCTYPE(restype, *argtypes)(address)


class Runtime:
    """The loaded library and the few calls of its function table that the checks need."""

    def __init__(self, library_path):
        self._lib = ctypes.CDLL(str(library_path))
        get_base = self._lib.OrtGetApiBase
        get_base.restype = ctypes.POINTER(_P * 2)
        base = get_base().contents
        get_api = ctypes.CFUNCTYPE(_P, ctypes.c_uint32)(base[0])
        version = ctypes.CFUNCTYPE(ctypes.c_char_p)(base[1])
        self.version = version().decode()
        table = get_api(API_VERSION)
        if not table:
            raise RuntimeError(f"ONNX Runtime {self.version} offers no API version {API_VERSION}")
        s = lambda i, *a: _slot(table, i, _P, *a)  # calls that return an OrtStatus*
        self._error_message = _slot(table, 2, ctypes.c_char_p, _P)
        self._create_env = s(3, ctypes.c_int, ctypes.c_char_p, ctypes.POINTER(_P))
        self._create_session_from_array = s(8, _P, _P, ctypes.c_size_t, _P, ctypes.POINTER(_P))
        self._run = s(9, _P, _P, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(_P),
                      ctypes.c_size_t, ctypes.POINTER(ctypes.c_char_p), ctypes.c_size_t,
                      ctypes.POINTER(_P))
        self._create_session_options = s(10, ctypes.POINTER(_P))
        self._set_intra_threads = s(24, _P, ctypes.c_int)
        self._input_count = s(30, _P, ctypes.POINTER(ctypes.c_size_t))
        self._output_count = s(31, _P, ctypes.POINTER(ctypes.c_size_t))
        self._input_name = s(36, _P, ctypes.c_size_t, _P, ctypes.POINTER(ctypes.c_char_p))
        self._output_name = s(37, _P, ctypes.c_size_t, _P, ctypes.POINTER(ctypes.c_char_p))
        self._create_tensor = s(49, _P, _P, ctypes.c_size_t, ctypes.POINTER(ctypes.c_int64),
                                ctypes.c_size_t, ctypes.c_int, ctypes.POINTER(_P))
        self._tensor_data = s(51, _P, ctypes.POINTER(_P))
        self._dims_count = s(61, _P, ctypes.POINTER(ctypes.c_size_t))
        self._dims = s(62, _P, ctypes.POINTER(ctypes.c_int64), ctypes.c_size_t)
        self._type_and_shape = s(65, _P, ctypes.POINTER(_P))
        self._create_cpu_memory_info = s(69, ctypes.c_int, ctypes.c_int, ctypes.POINTER(_P))
        self._allocator_free = s(76, _P, _P)
        self._default_allocator = s(78, ctypes.POINTER(_P))
        release = lambda i: _slot(table, i, None, _P)
        self._release_env = release(92)
        self._release_status = release(93)
        self._release_memory_info = release(94)
        self._release_session = release(95)
        self._release_value = release(96)
        self._release_shape = release(99)
        self._release_options = release(100)
        self._env = self._out(self._create_env, 3, b"QvModelTool")

    def check(self, status):
        if status:
            text = self._error_message(status).decode(errors="replace")
            self._release_status(status)
            raise RuntimeError(text)

    def _out(self, call, *args):
        value = _P()
        self.check(call(*args, ctypes.byref(value)))
        return value

    def session(self, model_bytes):
        return Session(self, bytes(model_bytes))


class Session:
    """One model's session; run() takes {input name: array} and returns the outputs."""

    def __init__(self, rt, model_bytes):
        self._rt = rt
        options = rt._out(rt._create_session_options)
        try:
            rt.check(rt._set_intra_threads(options, 1))
            self._handle = rt._out(rt._create_session_from_array, rt._env, model_bytes,
                                   len(model_bytes), options)
        finally:
            rt._release_options(options)
        allocator = rt._out(rt._default_allocator)
        self.input_names = self._names(rt._input_count, rt._input_name, allocator)
        self.output_names = self._names(rt._output_count, rt._output_name, allocator)

    def _names(self, count_call, name_call, allocator):
        rt = self._rt
        count = ctypes.c_size_t()
        rt.check(count_call(self._handle, ctypes.byref(count)))
        names = []
        for i in range(count.value):
            text = ctypes.c_char_p()
            rt.check(name_call(self._handle, i, allocator, ctypes.byref(text)))
            names.append(text.value.decode())
            rt.check(rt._allocator_free(allocator, text))
        return names

    def run(self, inputs):
        rt = self._rt
        arrays = {k: np.ascontiguousarray(v, dtype=np.float32) for k, v in inputs.items()}
        memory = rt._out(rt._create_cpu_memory_info, 1, 0)
        values = []
        outputs = (_P * len(self.output_names))()
        try:
            for array in arrays.values():
                shape = (ctypes.c_int64 * array.ndim)(*array.shape)
                values.append(rt._out(rt._create_tensor, memory, array.ctypes.data, array.nbytes,
                                      shape, array.ndim, 1))
            in_names = (ctypes.c_char_p * len(arrays))(*[k.encode() for k in arrays])
            out_names = (ctypes.c_char_p * len(self.output_names))(
                *[k.encode() for k in self.output_names])
            rt.check(rt._run(self._handle, None, in_names, (_P * len(values))(*values),
                             len(values), out_names, len(self.output_names), outputs))
            return {name: self._array(outputs[i]) for i, name in enumerate(self.output_names)}
        finally:
            for value in values + [o for o in outputs if o]:
                rt._release_value(value)
            rt._release_memory_info(memory)

    def _array(self, value):
        rt = self._rt
        info = rt._out(rt._type_and_shape, value)
        try:
            count = ctypes.c_size_t()
            rt.check(rt._dims_count(info, ctypes.byref(count)))
            dims = (ctypes.c_int64 * count.value)()
            rt.check(rt._dims(info, dims, count.value))
        finally:
            rt._release_shape(info)
        data = rt._out(rt._tensor_data, value)
        shape = tuple(dims)
        size = int(np.prod(shape)) if shape else 1
        flat = np.ctypeslib.as_array(ctypes.cast(data, ctypes.POINTER(ctypes.c_float)), (size,))
        return flat.copy().reshape(shape)

    def __del__(self):
        if getattr(self, "_handle", None):
            self._rt._release_session(self._handle)
