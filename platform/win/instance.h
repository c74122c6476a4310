// The per-user channel between a second start of the program and the one already running.
#pragma once

#include <functional>
#include <string>

namespace win {

// The socket's path: $XDG_RUNTIME_DIR/orvikpaint-<uid> when that folder is ours, else the same name
// in the system's temporary folder.
std::string InstanceSocketPath();
// Replaces the "orvikpaint-<uid>" name (tests use their own so that they never meet a real copy).
void SetInstanceChannelName(const std::string& name);

// True when another process of this user is listening on the channel.
bool IsPrevInstance();
// Sends one command line to the running instance; false when none answers or the write fails.
// Waits a bounded time only.
bool SendToRunningInstance(const std::string& commandLine);
// Asks the running instance a question (what its onQuestion handler understands, e.g. the titles
// of its windows) and waits a bounded time for the answer; false when none answers.
bool AskRunningInstance(const std::string& question, std::string& answer);
// Listens on the channel and calls onCommandLine from the event loop for every line received from
// a process of the same user, and onQuestion for every question (its result is the answer). A
// socket left by a crashed copy is removed, but only after a connect test shows nobody listens.
// False when another instance is listening or listen fails.
bool StartInstanceServer(std::function<void(const std::string&)> onCommandLine,
                         std::function<std::string(const std::string&)> onQuestion = {});
void StopInstanceServer();

}  // namespace win
