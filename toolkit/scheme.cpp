/*
 * Holds one Scheme for the whole program, built on first use.
 */
#include "toolkit/scheme.h"

namespace tk {

namespace {
Scheme& current() {
    static Scheme scheme;
    return scheme;
}
}  // namespace

Scheme& screen() {
    return current();
}

void resetScheme() {
    current() = Scheme{};
}

}  // namespace tk
