#pragma once
// The commands of a form's toolbar: one table from the exact tool ID to what a click on that
// tool does. The form's click handler dispatches through the table and answers handlesTool from
// it, so what the form says it serves is what a click runs. IDs are compared exactly, as the
// handlers always did.

#include <QHash>
#include <QLatin1String>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

namespace platform {

template <class Form>
class ToolCommands {
public:
    // A member function of the form or a function taking the form.
    using Command = std::function<void(Form&)>;

    ToolCommands(std::initializer_list<std::pair<const char*, Command>> commands) {
        for (const auto& [id, command] : commands) add(QLatin1String(id), command);
    }

    void add(const QString& id, Command command) { commands_.insert(id, std::move(command)); }

    // The command of the tool whose ID is exactly id; null for none.
    const Command* find(const QString& id) const {
        const auto it = commands_.constFind(id);
        return it == commands_.constEnd() ? nullptr : &*it;
    }
    bool contains(const QString& id) const { return commands_.contains(id); }

private:
    QHash<QString, Command> commands_;
};

}  // namespace platform
