#include <gtest/gtest.h>

#include "host/TavScreen.h"
