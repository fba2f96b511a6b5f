// Precompiled for the test programs of modules with windows.
#pragma once
#include "orv_pch_ui.h"
#ifdef __cplusplus
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#endif
