/* Copyright Quorvane. All rights reserved. */
/* Compiles the OpenFX declarations as C, and checks the struct sizes the standard's
   function order implies (one pointer per suite function), so a dropped or doubled
   member cannot go unnoticed. Built, never run. */
#include <stddef.h>

#include "ofx/api/ofx.h"

#define SUITE_OF(type, functions) _Static_assert(sizeof(type) == (functions) * sizeof(void *), #type)

SUITE_OF(OfxPropertySuiteV1, 18);
SUITE_OF(OfxImageEffectSuiteV1, 13);
SUITE_OF(OfxParameterSuiteV1, 18);
SUITE_OF(OfxMultiThreadSuiteV1, 9);
SUITE_OF(OfxMemorySuiteV1, 2);
SUITE_OF(OfxMessageSuiteV1, 1);
SUITE_OF(OfxMessageSuiteV2, 3);
SUITE_OF(OfxHost, 2);

_Static_assert(offsetof(OfxPlugin, pluginIdentifier) == 2 * sizeof(void *), "OfxPlugin");
_Static_assert(offsetof(OfxPlugin, setHost) == 4 * sizeof(void *), "OfxPlugin");
_Static_assert(offsetof(OfxPlugin, mainEntry) == 5 * sizeof(void *), "OfxPlugin");
_Static_assert(offsetof(OfxImageEffectSuiteV1, clipGetImage) == 5 * sizeof(void *), "clipGetImage");
_Static_assert(offsetof(OfxParameterSuiteV1, paramSetValue) == 8 * sizeof(void *), "paramSetValue");
_Static_assert(sizeof(OfxRectI) == 4 * sizeof(int) && sizeof(OfxRectD) == 4 * sizeof(double), "rectangles");
