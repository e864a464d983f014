#pragma once

// The data area's size is one of the converter's facts.
#include "project/converter_facts.h"
