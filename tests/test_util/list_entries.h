// Choosing a list's entry by its text, as a user picks it from the drop-down.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/forms/controls.h"

namespace testutil {

// Selects the entry whose text is t; a list without it fails the test.
inline void SelectText(forms::ComboBox& c, const std::string& t) {
    for (int i = 0; i < c.ListCount(); ++i)
        if (c.List(i) == t) {
            c.SetListIndex(i);
            return;
        }
    ADD_FAILURE() << "no entry " << t;
}

}  // namespace testutil
