// Pickers that start in a home of the test's own: HOME points there and no folder was chosen
// before, so forms::StartFolder() gives that home (or its Pictures when there is one).
#pragma once

#include <cstdlib>
#include <string>

#include "platform/forms/dialogs.h"
#include "tests/test_util/process_state.h"

namespace testutil {

// `keep` puts HOME back and forgets the folders the test chose.
inline void StartPickersIn(Restore& keep, const std::string& home) {
    const char* saved = getenv("HOME");
    keep.Then([had = saved != nullptr, old = std::string(saved ? saved : "")] {
        if (had)
            setenv("HOME", old.c_str(), 1);
        else
            unsetenv("HOME");
        forms::detail::ForgetLastFolder();
    });
    setenv("HOME", home.c_str(), 1);
    forms::detail::ForgetLastFolder();
}

}  // namespace testutil
