// The dialog as readable text, in its own words and in the order of its controls.
#include <string>

#include "platform/standin/standin_control.h"
#include "platform/standin/window_table.h"

namespace standin {
namespace {

bool IsStatic(const Window* w) {
    return w != nullptr && SameClass(*w, "Static");
}

} // namespace

// The caption; a group box's title; a label and the value beside it on one line ("version:
// 800"); a list's items indented under it; the push buttons last, on one line.
std::string DescribeDialog(HWND dialog) {
    const Window* window = FindWindowObject(dialog);
    if (window == nullptr) return std::string();
    std::string text = window->text + "\n";
    std::string buttons;
    const std::vector<HWND>& children = window->children;
    for (size_t i = 0; i < children.size(); ++i) {
        const Window* control = FindWindowObject(children[i]);
        if (SameClass(*control, "Button")) {
            if ((control->style & 0x0F) == BS_GROUPBOX) {
                text += control->text + "\n";
            } else {
                buttons += (buttons.empty() ? "[" : " [") + control->text + "]";
            }
        } else if (SameClass(*control, "ComboBox")) {
            for (const std::string& item : control->items)
                text += "  " + item + "\n";
        } else if (IsStatic(control)) {
            const Window* next =
                i + 1 < children.size() ? FindWindowObject(children[i + 1]) : nullptr;
            if (IsStatic(next) && next->rect.top == control->rect.top) {
                text += control->text + " " + next->text + "\n";
                ++i;
            } else {
                text += control->text + "\n";
            }
        } else if (!control->text.empty()) {
            text += control->text + "\n";
        }
    }
    if (!buttons.empty()) text += buttons + "\n";
    return text;
}

} // namespace standin
