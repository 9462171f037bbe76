// Controls of one name told apart by an index (from 0 or 1, as designed). Design-time
// elements are added in the form's constructor; Load(i) creates element i at run time as a
// copy of the lowest-indexed element (invisible until made visible), Unload(i) removes it.
// The array's events carry the element's index.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "toolkit/control.h"

namespace tk {

template <class T>
class ControlArray {
  public:
    ControlArray(Form& form, std::string name) : form_(form), name_(std::move(name)) {}
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    // A design-time element.
    T& Add(int index, Design design) { return make(index, std::move(design)); }

    // A new element at run time, copied from the lowest-indexed one, not visible.
    T& Load(int index) {
        if (elements_.empty()) {
            throw std::logic_error(name_ + ": Load with no element");
        }
        Design d = elements_.begin()->second->snapshot();
        d.visible = false;
        d.tabIndex = -1;
        return make(index, std::move(d));
    }
    void Unload(int index) { elements_.erase(index); }

    T& operator()(int index) { return at(index); }
    const T& operator()(int index) const { return at(index); }
    T& operator[](int index) { return at(index); }
    bool exists(int index) const { return elements_.count(index) != 0; }
    int Count() const { return static_cast<int>(elements_.size()); }
    int LBound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
    int UBound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
    const std::string& Name() const { return name_; }

    // Iteration in index order: for (auto& [i, c] : arr.elements()) c->...
    const std::map<int, std::unique_ptr<T>>& elements() const { return elements_; }

    std::function<void(int index)> Click;
    std::function<void(int index)> DblClick;
    std::function<void(int index, int& key)> KeyPress;
    std::function<void(int index)> Change;  // for kinds that have a Change event

  private:
    T& at(int index) const {
        auto it = elements_.find(index);
        if (it == elements_.end()) {
            throw std::out_of_range(name_ + "(" + std::to_string(index) + ") does not exist");
        }
        return *it->second;
    }
    T& make(int index, Design d) {
        auto element = std::make_unique<T>(form_, name_, std::move(d));
        element->setIndex(index);
        element->Click = [this, index] {
            if (Click) {
                Click(index);
            }
        };
        element->DblClick = [this, index] {
            if (DblClick) {
                DblClick(index);
            }
        };
        element->KeyPress = [this, index](int& k) {
            if (KeyPress) {
                KeyPress(index, k);
            }
        };
        if constexpr (requires { element->Change; }) {
            element->Change = [this, index] {
                if (Change) {
                    Change(index);
                }
            };
        }
        T& ref = *element;
        elements_[index] = std::move(element);
        return ref;
    }

    Form& form_;
    std::string name_;
    std::map<int, std::unique_ptr<T>> elements_;
};

}  // namespace tk
