/*
 * Builds the command tail from the arguments and recognises the one that opens the editor.
 */
#include "installer/command_tail.h"

#include "dos/basic.h"

namespace placo {

std::string CommandTail(const std::vector<std::string>& args) {
    std::string tail;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) {
            tail += ' ';
        }
        tail += args[i];
    }
    return tail;
}

bool IsSetupTail(std::string_view tail) {
    std::size_t start = tail.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return false;
    }
    // Trailing blanks are kept, so "setup" matches but "setup " does not.
    return dos::basic::upper(tail.substr(start)) == "SETUP";
}

}  // namespace placo
