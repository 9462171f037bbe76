// The program's forms, one of each class, loaded on first touch:
//   tk::form<Korv2>().Label20.SetCaption("...");
// The first call constructs Korv2 (its design values) and runs its Form_Load, then returns it;
// later calls return the same form until it is unloaded. Unload destroys it, so the next
// touch builds it afresh.
#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "toolkit/form.h"

namespace tk {

namespace detail {
using FormFactory = std::unique_ptr<Form> (*)();
Form& touchForm(std::type_index type, FormFactory make);
Form* loadedForm(std::type_index type);
void forgetForms();  // destroys every program form without events (reset)
}  // namespace detail

template <class F>
F& form() {
    static_assert(std::is_base_of_v<Form, F>, "tk::form<F>: F must derive from tk::Form");
    return static_cast<F&>(detail::touchForm(
        typeid(F), []() -> std::unique_ptr<Form> { return std::make_unique<F>(); }));
}

template <class F>
bool isLoaded() {
    return detail::loadedForm(typeid(F)) != nullptr;
}

// Unloads F when it is loaded (without loading it first).
template <class F>
void unload() {
    if (Form* f = detail::loadedForm(typeid(F))) {
        f->Unload();
    }
}

// Every loaded program form, in load order.
std::vector<Form*> loadedForms();
// A loaded program form by name, or nullptr.
Form* findForm(std::string_view name);

}  // namespace tk
