// Precompiled for the test programs of modules without windows.
#pragma once
#include "orv_pch_core.h"
#ifdef __cplusplus
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#endif
