/*
 * Edits the texts of one item, one text per document language, through a list of languages, a text
 * box and a default button. FillLanguages lists the document's languages and MergeLanguages then
 * completes the item's entries and shows its default; after that the three handlers carry changes
 * between controls and item. descriptionLanguage_ ties them together: it names the language the
 * box's text belongs to, and while it is empty nothing is stored. The host's loading flag, held by
 * reference, keeps changes made by code from being taken for the user's.
 */
#include "editors/common/DescriptionLanguages.h"

#include "platform/ThreeD.h"
#include "platform/XmlTemplates.h"
#include "platform/cCustomize.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/RichTextBox.h"

namespace {
const QString LanguageTag = QStringLiteral("Language");
const QString LanguagesTag = QStringLiteral("Languages");
const QString IdTag = QStringLiteral("LanguageId");
const QString DescriptionTag = QStringLiteral("Description");
const QString DefaultTag = QStringLiteral("Default");

// An entry that lacks a child reads as having no id / not being the default.
QString idOf(const XmlNode& language) {
    const XmlNode id = language.child(IdTag);
    return id ? id.text() : QString();
}
// Spaces around the mark are ignored, so " 1 " counts as the default, while any other text, such
// as "true", does not.
bool isDefault(const XmlNode& language) {
    const XmlNode mark = language.child(DefaultTag);
    return mark && mark.text().trimmed() == QLatin1String("1");
}
}  // namespace

namespace {
// Wraps a combo in the List face, so the rest of the routine never needs to know what kind of list
// it works on. The functions hold the bare pointer, so the combo must outlive the routine.
DescriptionLanguages::List comboList(platform::ComboBox* combo) {
    DescriptionLanguages::List list;
    list.clear = [combo] { combo->clear(); };
    list.add = [combo](const QString& text) { combo->addItem(text); };
    list.count = [combo] { return combo->listCount(); };
    list.entry = [combo](int i) { return combo->list(i); };
    list.index = [combo] { return combo->listIndex(); };
    list.setIndex = [combo](int i) { combo->setListIndex(i); };
    list.text = [combo] { return combo->text(); };
    list.setPicture = [combo](int i, const QString& key) { combo->setItemPicture(i, key); };
    return list;
}
}  // namespace

// Delegates to the List constructor and then remembers the combo, because connectControls needs
// the real control for its signal. A host that passes its own List has no combo_ and must call
// cmbDescriptionLanguages_Change itself when the choice changes.
DescriptionLanguages::DescriptionLanguages(QString form, platform::ComboBox* languages, Box box, bool& updating,
                                           Reporter report)
    : DescriptionLanguages(std::move(form), comboList(languages), std::move(box), updating, std::move(report)) {
    combo_ = languages;
}

DescriptionLanguages::DescriptionLanguages(QString form, List languages, Box box, bool& updating, Reporter report)
    : form_(std::move(form)),
      list_(std::move(languages)),
      box_(std::move(box)),
      updating_(updating),
      report_(std::move(report)) {}

QString DescriptionLanguages::trace(const char* procedure) const {
    return form_ + QLatin1Char('.') + QLatin1String(procedure);
}

// The item takes precedence over the holder; setItem and setHolder each reset the other, so only
// one is ever in use. A holder without Languages gets one here, so even a read may add that empty
// element. With neither set, the call fails.
XmlNode DescriptionLanguages::textHolder() {
    if (item_) return item_->GetDescriptionNode();
    if (!holder_) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No item to describe"));
    if (!holder_.child(LanguagesTag)) holder_.appendElement(LanguagesTag);
    return holder_;
}

QString DescriptionLanguages::textIn(const QString& languageId) {
    if (item_) return item_->GetDescription(languageId);
    return MultiLanguageText::text(textHolder().raw(), languageId);
}

void DescriptionLanguages::guardBox(platform::RichTextBox* box) { guarded_ = box; }

void DescriptionLanguages::showText(const QString& languageId) {
    // Nothing is stored until the text is in the box: a failure leaves the box empty and locked.
    descriptionLanguage_.clear();
    if (guarded_) guarded_->setLocked(true);
    // A host's showStored_ takes over filling the box entirely; otherwise the whole stored text
    // goes in. Either one must throw on failure for the language below to stay empty.
    if (showStored_)
        showStored_(languageId);
    else
        box_.setText(textIn(languageId));
    descriptionLanguage_ = languageId;
    if (guarded_) guarded_->setLocked(false);
}

void DescriptionLanguages::storeText(const QString& languageId, const QString& value) {
    if (item_) return item_->SetDescription(languageId, value);
    MultiLanguageText::setText(textHolder(), languageId, value);
}

void DescriptionLanguages::clearDefaults() {
    if (item_) return item_->ClearDefaultLanguage();
    MultiLanguageText::clearDefault(textHolder());
}

void DescriptionLanguages::markDefault(const QString& languageId) {
    if (item_) return item_->SetDefaultLanguage(languageId);
    MultiLanguageText::setDefault(textHolder(), languageId);
}

// The handlers capture this, so the routine must stay at its address and outlive context or the
// controls. Call it once per set of controls: a second call would connect each handler twice.
void DescriptionLanguages::connectControls(QObject* context, SSCommand* setAsDefault, platform::RichTextBox* box) {
    if (combo_)
        QObject::connect(combo_, &platform::ComboBox::change, context, [this] { cmbDescriptionLanguages_Change(); });
    QObject::connect(setAsDefault, &SSCommand::Click, context, [this] { cmdSetAsDefault_Click(); });
    QObject::connect(box, &platform::RichTextBox::change, context, [this] { rtfDescription_Change(); });
    guardBox(box);
}

XmlNode DescriptionLanguages::descriptionNode() { return textHolder(); }

QList<XmlNode> DescriptionLanguages::documentLanguages() const {
    return languages_ ? languages_.children(LanguageTag) : QList<XmlNode>();
}

// The document's default language: its first entry marked "1", or its first entry when none is.
QString DescriptionLanguages::documentDefault() const {
    const QList<XmlNode> all = documentLanguages();
    for (const XmlNode& l : all)
        if (isDefault(l)) return idOf(l);
    return all.isEmpty() ? QString() : idOf(all.first());
}

// Compares ids exactly, case included: a document with "en" does not have "EN".
bool DescriptionLanguages::documentHas(const QString& languageId) const {
    for (const XmlNode& l : documentLanguages())
        if (idOf(l) == languageId) return true;
    return false;
}

void DescriptionLanguages::FillLanguages() {
    traced(trace("FillLanguages"), [&] {
        list_.clear();
        // Mirrors are refilled along with the list and in the same order, so an index means the
        // same language in each of them.
        for (platform::ComboBox* m : mirrors_) m->clear();
        for (const XmlNode& l : documentLanguages()) {
            const QString id = idOf(l);
            list_.add(id);
            for (platform::ComboBox* m : mirrors_) m->addItem(id);
        }
    });
}

void DescriptionLanguages::addMissingLanguages() {
    XmlNode holder = textHolder();
    XmlNode list = holder.child(LanguagesTag);
    if (!list) list = holder.appendElement(LanguagesTag);
    cCustomize settings;
    for (const XmlNode& l : documentLanguages()) {
        const QString id = idOf(l);
        // An entry the item already has is kept with its text, which makes the merge repeatable:
        // with entries en and fr and document languages en and de, only de is added and fr stays.
        if (MultiLanguageText::entry(holder.raw(), id)) continue;
        XmlNode entry = XmlTemplates().GetTemplate(QStringLiteral("DocLanguage"), QString());
        XmlNode idNode = entry.child(IdTag);
        XmlNode textNode = entry.child(DescriptionTag);
        // Checked before the new entry joins the list, so an incomplete template never leaves a
        // half-made entry in the item.
        if (!idNode || !textNode)
            throw Failure(FailureNo::ObjectNotSet,
                          QStringLiteral("The template DocLanguage lacks LanguageId or Description"));
        XmlNode idText = settings.CreateNode(4, QString());
        idText.setText(id);
        idNode.appendChild(idText);
        XmlNode emptyText = settings.CreateNode(4, QString());
        textNode.appendChild(emptyText);
        list.appendChild(entry.cloneNode(true));
    }
}

void DescriptionLanguages::MergeLanguages() {
    traced(trace("MergeLanguages"), [&] {
        // From here until showText succeeds the box belongs to no language, so a failure in the
        // steps between cannot lead to text being stored in the wrong entry.
        descriptionLanguage_.clear();
        if (guarded_) guarded_->setLocked(true);
        box_.setText(QString());
        // A default the document no longer has is dropped; an entry without an id keeps its mark.
        const QString stale = MultiLanguageText::defaultLanguage(textHolder().raw());
        if (!stale.isEmpty() && !documentHas(stale)) clearDefaults();

        addMissingLanguages();

        const QString documentLanguage = documentDefault();
        QString shown = documentLanguage;
        bool itemHasDefault = false;
        // Looks for the mark itself rather than for a default id, since a marked entry may have no
        // id. Such an entry still counts as the item's default, and the document's default is then
        // not marked on top of it.
        for (const XmlNode& l : textHolder().child(LanguagesTag).children(LanguageTag))
            if (isDefault(l)) {
                itemHasDefault = true;
                break;
            }
        if (itemHasDefault) {
            const QString own = MultiLanguageText::defaultLanguage(textHolder().raw());
            // The item's own default is shown only if the list holds it. For example, with
            // languages en and de, en the document's default, an item marked de shows de; an item
            // marked fr loses that mark above, gets en marked and shows en.
            for (int i = 0; i < list_.count(); ++i)
                if (list_.entry(i) == own) {
                    shown = own;
                    break;
                }
        } else if (!documentLanguage.isEmpty()) {
            markDefault(documentLanguage);
        }
        shownLanguage_ = shown;

        for (int i = 0; i < list_.count(); ++i) {
            if (list_.entry(i) != shown) continue;
            if (list_.setPicture) list_.setPicture(i, flagPicture());
            // The host's loading flag is up during the merge, so the change this may raise is
            // ignored by the handler; that is why the text is shown explicitly on the next line.
            list_.setIndex(i);
            showText(shown);
        }
    });
}

void DescriptionLanguages::SaveDescriptionData() {
    traced(trace("SaveDescriptionData"), [&] {
        // An empty language means the box shows no entry's text, and a partial box holds only a
        // piece of it; storing either would overwrite a full text.
        if (descriptionLanguage_.isEmpty() || (guarded_ && guarded_->partial())) return;
        storeText(descriptionLanguage_, box_.text());
    });
}

void DescriptionLanguages::cmbDescriptionLanguages_Change() {
    if (updating_) return;
    const auto reported = [&](const Failure& f) { report_(f, QStringLiteral("cmbDescriptionLanguages_Change")); };
    // With the flag up, filling the box does not come back through rtfDescription_Change as if the
    // user had typed it.
    ScopedFlag<bool> quiet(updating_, true);
    QString chosen;
    step([&] { chosen = list_.text(); }, reported);
    step(
        [&] {
            // The previous language needs no saving here, because its text was stored at each
            // change of the box.
            descriptionLanguage_.clear();
            box_.setText(QString());
            showText(chosen);
        },
        reported);
}

void DescriptionLanguages::cmdSetAsDefault_Click() {
    const auto reported = [&](const Failure& f) { report_(f, QStringLiteral("cmdSetAsDefault_Click")); };
    // Without a selected language there is nothing to make the default (the mark stays).
    if (list_.index() < 0) return;
    QString language;
    step([&] { language = list_.text(); }, reported);
    step(
        [&] {
            // The old mark goes before the new one is set, so the item does not end up with two
            // defaults.
            clearDefaults();
            markDefault(language);
        },
        reported);
    if (!list_.setPicture) return;
    step(
        [&] {
            // The flag is taken off each entry first, as the list does not record which one
            // carried it.
            for (int i = 0; i < list_.count(); ++i) list_.setPicture(i, QString());
        },
        reported);
    step([&] { list_.setPicture(list_.index(), flagPicture()); }, reported);
}

void DescriptionLanguages::rtfDescription_Change() {
    if (updating_) return;
    step([&] { SaveDescriptionData(); },
         [&](const Failure& f) { report_(f, QStringLiteral("rtfDescription_Change")); });
}

namespace {
// <Text><Description>…the element's children…</Description></Text>, the shape the routine reads.
XmlNode describedCopyRoot(XmlDocument& doc, const XmlNode& element) {
    // The children are taken from a clone, so the given element keeps its own. Only children are
    // copied; the element's name and attributes are not part of the working copy.
    XmlNode root = doc.createElement(QStringLiteral("Text"));
    doc.setDocumentElement(root);
    XmlNode description = doc.documentElement().appendElement(QStringLiteral("Description"));
    const XmlNode copy = element.cloneNode(true);
    for (XmlNode child : copy.childNodes()) description.appendChild(child);
    return doc.documentElement();
}
}  // namespace

// item_ is built from doc_, so doc_ must stay declared before it in the class.
DescribedCopy::DescribedCopy(const XmlNode& element) : item_(describedCopyRoot(doc_, element)) {}

void DescribedCopy::writeBack(XmlNode& element) const {
    // Works on a clone, so the working copy keeps its children and can be written back again after
    // further edits.
    const XmlNode edited = doc_.documentElement().child(QStringLiteral("Description")).cloneNode(true);
    element.removeAllChildren();
    for (XmlNode child : edited.childNodes()) element.appendChild(child);
}

void DescriptionLanguages::attach(std::optional<DescriptionLanguages>& routine, QObject* dialog, const QString& form,
                                  platform::ComboBox* languages, SSCommand* setAsDefault, platform::RichTextBox* box,
                                  bool& updating, Reporter report) {
    routine.emplace(form, languages, Box{[box] { return box->text(); }, [box](const QString& t) { box->setText(t); }},
                    updating, std::move(report));
    // The handlers refer to the optional, not to the object in it, so the optional must stay in
    // place and filled as long as dialog can receive these signals.
    QObject::connect(languages, &platform::ComboBox::change, dialog,
                     [&routine] { routine->cmbDescriptionLanguages_Change(); });
    QObject::connect(setAsDefault, &SSCommand::Click, dialog, [&routine] { routine->cmdSetAsDefault_Click(); });
    // Every change of the box is stored at once, so the item always holds what the box shows.
    QObject::connect(box, &platform::RichTextBox::change, dialog, [&routine] { routine->rtfDescription_Change(); });
    routine->guardBox(box);
}
