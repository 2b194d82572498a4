#pragma once

#include <wx/event.h>

#include <span>

namespace kes {

// A row of a window's table of commands: the ids it answers (one, or a range such as a menu of choices), what it
// does, and when its menu items, buttons and keys are enabled and ticked. A null test leaves that state as the
// toolkit has it (enabled, not ticked). The functions get the window and the id that was chosen.
template <class Window> struct Command {
    using Run = void (*)(Window &window, int id);
    using Test = bool (*)(Window &window, int id);
    struct Ids {
        int first;
        int last;
    };

    Command(int id, Run run, Test enabled = nullptr, Test checked = nullptr)
        : Command(Ids{id, id}, run, enabled, checked) {}
    Command(Ids ids, Run run, Test enabled = nullptr, Test checked = nullptr)
        : first(ids.first), last(ids.last), run(run), enabled(enabled), checked(checked) {}

    bool Answers(int id) const { return id >= first && id <= last; }

    int first;
    int last;
    Run run;
    Test enabled;
    Test checked;
};

// The row that answers `id`; null for none.
template <class Window> const Command<Window> *FindCommand(std::span<const Command<Window>> table, int id) {
    for (const Command<Window> &command : table)
        if (command.Answers(id)) return &command;
    return nullptr;
}

// Runs the command of a menu event; false, with the event skipped for the handlers after, for an id the table
// does not answer.
template <class Window> bool RunCommand(std::span<const Command<Window>> table, Window &window, wxCommandEvent &event) {
    const Command<Window> *command = FindCommand(table, event.GetId());
    if (!command) {
        event.Skip();
        return false;
    }
    command->run(window, event.GetId());
    return true;
}

// Sets the enabled and ticked state that the table gives the event's command; skips an id it gives neither.
template <class Window>
void UpdateCommand(std::span<const Command<Window>> table, Window &window, wxUpdateUIEvent &event) {
    const Command<Window> *command = FindCommand(table, event.GetId());
    if (!command || (!command->enabled && !command->checked)) {
        event.Skip();
        return;
    }
    if (command->enabled) event.Enable(command->enabled(window, event.GetId()));
    if (command->checked) event.Check(command->checked(window, event.GetId()));
}

} // namespace kes
