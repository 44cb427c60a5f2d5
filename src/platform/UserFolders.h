// The user's own folders as the XDG base directory rules name them, and the
// creation of a private folder among them. Reads the environment on every
// call (nothing is cached); any thread, as long as no thread changes the
// environment meanwhile.
#pragma once

#include <string>

namespace platform {

// $HOME when it is an absolute path, else the home folder of the user's
// password entry, else "/". Never empty.
std::string GetHomeFolder();

// $XDG_CONFIG_HOME when it holds an absolute path (a relative one is ignored,
// as the rules demand), else ~/.config.
std::string GetUserConfigHome();

// $XDG_STATE_HOME when it holds an absolute path, else ~/.local/state.
std::string GetUserStateHome();

// Makes the absolute folder path and every missing folder above it, each with
// mode 0700; folders that exist keep their mode. True when path is a folder
// afterwards; otherwise false and why, in one line naming the folder.
bool MakePrivateFolder(const std::string& path, std::string& error);

}  // namespace platform
