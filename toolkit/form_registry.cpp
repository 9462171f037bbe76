/*
 * Owns one form per class, keyed by type, and builds it when first touched. forms holds the
 * objects and order their load sequence; the two are changed together, as loadedForms expects each
 * type in order to have a form. A form leaves either through its onUnload hook or through
 * forgetForms.
 */
#include "toolkit/form_registry.h"

#include <algorithm>
#include <map>

#include "toolkit/application.h"

namespace tk {

namespace {

struct Registry {
    std::map<std::type_index, std::unique_ptr<Form>> forms;
    std::vector<std::type_index> order;  // load order
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

namespace detail {

Form& touchForm(std::type_index type, FormFactory make) {
    Registry& r = registry();
    if (auto it = r.forms.find(type); it != r.forms.end()) {
        return *it->second;
    }
    std::unique_ptr<Form> made = make();
    Form& form = *made;
    form.onUnload = [type] {
        Registry& reg = registry();
        auto it = reg.forms.find(type);
        if (it == reg.forms.end()) {
            return;
        }
        // Taken out of the map before the erase, which would otherwise destroy the form on the
        // spot. The next touch can build a new form while the old one awaits destruction.
        std::unique_ptr<Form> gone = std::move(it->second);
        reg.forms.erase(it);
        std::erase(reg.order, type);
        destroyLater(std::move(gone));
    };
    // Registered before Form_Load, so a load handler that touches its own class gets this form
    // instead of building another.
    r.forms.emplace(type, std::move(made));
    r.order.push_back(type);
    HandlerScope scope;
    form.Form_Load();
    return form;
}

Form* loadedForm(std::type_index type) {
    Registry& r = registry();
    auto it = r.forms.find(type);
    return it == r.forms.end() ? nullptr : it->second.get();
}

void forgetForms() {
    Registry& r = registry();
    // Newest first, so forms made by others' loads go before them.
    while (!r.order.empty()) {
        std::type_index type = r.order.back();
        r.order.pop_back();
        auto it = r.forms.find(type);
        if (it == r.forms.end()) {
            continue;
        }
        // The entry is gone before the form is destroyed at the end of this round, and Form_Unload
        // does not run.
        std::unique_ptr<Form> gone = std::move(it->second);
        r.forms.erase(it);
        gone->onUnload = nullptr;
    }
    r.forms.clear();
}

}  // namespace detail

std::vector<Form*> loadedForms() {
    std::vector<Form*> out;
    for (const auto& type : registry().order) {
        out.push_back(registry().forms.at(type).get());
    }
    return out;
}

Form* findForm(std::string_view name) {
    // If names repeat, the form loaded first wins.
    for (Form* f : loadedForms()) {
        if (f->Name() == name) {
            return f;
        }
    }
    return nullptr;
}

}  // namespace tk
