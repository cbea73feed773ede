// Copyright Quorvane. All rights reserved.
// A small PTX text with entry points for the keys of this executable's catalogue
// (test_bodies.h). The fake driver reads only the entry names and parameter lists;
// func_6 takes one parameter of every kind, for the launch-layout tests; func_5 is left out.
#pragma once

namespace parallelsdk::test {

inline constexpr const char* kTestPtx = R"(.version 9.0
.target sm_75
.address_size 64

.visible .entry func_0(
	.param .align 8 .b8 func_0_param_0[56],
	.param .u32 func_0_param_1,
	.param .u32 func_0_param_2
)
{
	ret;
}

.visible .entry func_1(
	.param .align 8 .b8 func_1_param_0[56],
	.param .align 8 .b8 func_1_param_1[56],
	.param .u32 func_1_param_2,
	.param .u32 func_1_param_3
)
{
	ret;
}

.visible .entry func_2(
	.param .align 8 .b8 func_2_param_0[16],
	.param .u32 func_2_param_1,
	.param .u32 func_2_param_2
)
{
	ret;
}

.visible .entry func_3(
	.param .align 8 .b8 func_3_param_0[16],
	.param .align 4 .b8 func_3_param_1[4],
	.param .u32 func_3_param_2,
	.param .u32 func_3_param_3
)
{
	ret;
}

.visible .entry func_4(
	.param .align 8 .b8 func_4_param_0[16],
	.param .u32 func_4_param_1,
	.param .u32 func_4_param_2
)
{
	ret;
}

.visible .entry func_6(
	.param .align 8 .b8 func_6_param_0[56],
	.param .align 8 .b8 func_6_param_1[16],
	.param .align 4 .b8 func_6_param_2[12],
	.param .u32 func_6_param_3,
	.param .f32 func_6_param_4,
	.param .u32 func_6_param_5,
	.param .u32 func_6_param_6
)
{
	ret;
}
.visible .entry func_7(
	.param .align 8 .b8 func_7_param_0[56],
	.param .u32 func_7_param_1,
	.param .u32 func_7_param_2
)
{
	ret;
}
)";

}  // namespace parallelsdk::test
