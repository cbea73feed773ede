// Copyright Quorvane. All rights reserved.
// The stand-in for DirectML, which this platform does not have: a library of the name the
// skin effect looks for beside ONNX Runtime, exporting nothing. The effect finds no
// DMLCreateDevice in it and makes its sessions on the CPU.
