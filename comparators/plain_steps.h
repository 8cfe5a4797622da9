#pragma once

#include <sys/types.h>

#include "integer_values.h"
#include "reader.h"

// The integer rules' path for files spaced apart. Most steps read from each
// file a plain value: a few C spaces, an optional sign and at most 15 digits,
// all well inside the buffer. Such steps are taken here in place, the byte
// classes of each file found a window at a time, without the general reader.
//
// Runs the steps in which both files hold a plain value, until a step that
// is not such or until the output reaches `until`, where the shared-stretch
// probe is due. `held` becomes the last step's value. False when a step's
// values differ.
bool plain_steps(Reader& out, Reader& ans, HeldValue& held, off_t until);
