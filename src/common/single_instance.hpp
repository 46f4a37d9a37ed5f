#pragma once
// One running program per user and data folder. The first start owns a socket in the abstract namespace named
// after the user and the local-data folder (the system frees it when the process ends, however it ends); a later
// start finds the name taken, asks the owner to raise its window and ends.
#include <filesystem>
#include <string>

#include "common/result.hpp"

namespace tv::single_instance {

// The socket name (without the leading NUL of the abstract namespace) for this user and `local_data`.
std::string socket_name(const std::filesystem::path& local_data);

struct Claim {
  int listen_fd = -1;  // the owner's listening socket; -1 when another program owns the name
  bool other_runs = false;
};

// Takes the name, or finds that another program holds it.
Result<Claim> claim(const std::string& name);

// Asks the owner of `name` to raise its window and waits for its acknowledgement.
Status ask_to_raise(const std::string& name);

// Takes one waiting request on the owner's socket: true when it is a raise request of the same user (answered
// before returning).
bool take_request(int listen_fd);

}  // namespace tv::single_instance
