#pragma once
// Records the events a control raises, in order, as short texts ("RowSel(2)").

#include <QStringList>

#include <initializer_list>
#include <string>

struct EventLog {
    QStringList events;
    void add(const QString& e) { events.append(e); }
    void add(const char* name, std::initializer_list<int> args) {
        QStringList parts;
        for (int a : args) parts.append(QString::number(a));
        events.append(QString::fromLatin1(name) + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    void clear() { events.clear(); }
    std::string str() const { return events.join(QStringLiteral(" ")).toStdString(); }
};
