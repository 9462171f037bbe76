// The input box is declared with the message box.
#pragma once

#include "toolkit/msgbox.h"
