// The example plug-in editor: it keeps one short note as an extended property or as the
// settings of a dispatcher. It reads the session document on standard input, shows a small
// window with the description and the note, and writes its answer on standard output
// (docs/plugins.md). Cancel, or closing the window, answers Result 0.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <pugixml.hpp>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {
// Joins the direct text and CDATA children and skips nested elements. A null node has no children,
// so a missing element reads as an empty string and callers need no check.
QString text(const pugi::xml_node& node) {
    std::string all;
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) all += n.value();
    return QString::fromStdString(all);
}

struct Texts {
    QString caption, description, note;
};

// Matches on the first three letters in either case, so "Spanish" and "ESP" both give the Spanish
// texts. Anything else, an empty language included, falls through to English.
Texts textsFor(const QString& language) {
    if (language.startsWith(QLatin1String("Spa"), Qt::CaseInsensitive) ||
        language.startsWith(QLatin1String("Esp"), Qt::CaseInsensitive))
        return {QStringLiteral("Nota"), QStringLiteral("Descripción:"), QStringLiteral("Nota:")};
    return {QStringLiteral("Note"), QStringLiteral("Description:"), QStringLiteral("Note:")};
}

// Only result 1 carries Description and Data/Note. Any other result writes the Result element
// alone and ignores both texts, which is why the cancel path can pass empty ones.
void answer(int result, const QString& description, const QString& note) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("FormEngineData");
    root.append_child("Result").text().set(std::to_string(result).c_str());
    if (result == 1) {
        // pugixml splits a CDATA section wherever the value contains "]]>", so one description can
        // come out as several adjacent sections. A reader has to join them, as text() does.
        root.append_child("Description").append_child(pugi::node_cdata).set_value(description.toStdString().c_str());
        root.append_child("Data")
            .append_child("Note")
            .append_child(pugi::node_cdata)
            .set_value(note.toStdString().c_str());
    }
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    std::cout << out.str();
}
}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // Answered before standard input is read and before QApplication exists, so the check needs
    // neither a session nor a display.
    if (mode == "--check") return 0;
    if (mode != "--edit") {
        std::fprintf(stderr, "usage: NoteEditor --check | --edit < session.xml\n");
        return 2;
    }
    // Reads until end of file, so the window does not appear until the caller closes its end of
    // the pipe.
    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    pugi::xml_document session;
    if (!session.load_string(input.c_str())) {
        std::fprintf(stderr, "NoteEditor: the session is not XML\n");
        return 4;
    }
    // A missing element along this path gives a null node, not an error: the window then opens in
    // English with empty fields.
    const pugi::xml_node request = session.child("PlugInSession").child("FormEngineData");

    QApplication app(argc, argv);
    const Texts t = textsFor(text(request.child("Language")));
    QDialog window;
    window.setObjectName(QStringLiteral("NoteEditor"));
    window.setWindowTitle(t.caption);
    auto* form = new QFormLayout(&window);
    auto* description = new QLineEdit(text(request.child("Description")), &window);
    description->setObjectName(QStringLiteral("txtDescription"));
    // Set after the initial text, this also cuts a longer incoming description to 200 characters,
    // and OK sends back the shortened one.
    description->setMaxLength(200);
    auto* note = new QPlainTextEdit(&window);
    note->setObjectName(QStringLiteral("txtNote"));
    // Editing: the note kept so far is the value's data node (Definition/ExtendedPropertyValue/DataNode/Note).
    if (const pugi::xml_node kept = request.child("Definition").find_node([](const pugi::xml_node& n) {
            // The search is depth-first through all of Definition, so the first Note element at
            // any depth is taken.
            return std::string(n.name()) == "Note";
        }))
        note->setPlainText(text(kept));
    form->addRow(t.description, description);
    form->addRow(t.note, note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &window);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    window.resize(420, 240);

    if (window.exec() == QDialog::Accepted)
        answer(1, description->text(), note->toPlainText());
    else
        answer(0, {}, {});
    return 0;
}
