// The documentation wizard in the colours of the current skin: opened through its tool, each
// named control takes the colour of its group, and a group without a colour leaves its controls
// as laid out.

#include "AppFixture.h"

#include "docgen/frmDocGenerator.h"
#include "platform/ControlColors.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMap>

namespace {

enum Group { None, Form, Text, Panel, Button };

struct Looks {
    int back, fore;
    bool operator==(const Looks&) const = default;
};

// Which group writes each control's back and fore colour.
const struct {
    const char* name;
    Group back, fore;
} Controls[] = {
    {"frmDocGenerator", Form, None}, {"panelDocumentation", Panel, None},
    {"ssTabWizard", Panel, Text},    {"lblMsg", Panel, Text},
    {"lblFileName", Panel, Text},    {"lblFilters", Panel, Text},
    {"lblLanguages", Panel, Text},   {"lblTemplatesLanguages", Panel, Text},
    {"lblReportStyle", Panel, Text}, {"chkLaunch", Panel, Text},
    {"cmdFilters", Panel, Text},     {"cmdStyles", Panel, Text},
    {"cmdOpenFile", Panel, None},    {"cmdBack", Button, Text},
    {"cmdNext", Button, Text},       {"cmdCancel", Button, Text},
    {"txtFileName", None, None},     {"lstFilters", None, None},
    {"lstStyles", None, None},
};

class DocGeneratorColoursTest : public AppTest {
protected:
    // The colours of every control of the wizard as its tool opens it; then Cancel.
    QMap<QString, Looks> openWizard() {
        QMap<QString, Looks> seen;
        driver->answerModal([&](QDialog& d) {
            // A file chosen first, so that Next is enabled and shows its colours.
            static_cast<frmDocGenerator&>(d).cmdOpenFile->click();
            for (const auto& c : Controls) {
                QWidget* w = d.objectName() == QLatin1String(c.name) ? &d : d.findChild<QWidget*>(c.name);
                if (!w) {
                    ADD_FAILURE() << "no control " << c.name;
                    continue;
                }
                seen.insert(QLatin1String(c.name), Looks{ControlBackColor(*w), ControlForeColor(*w)});
            }
            static_cast<frmDocGenerator&>(d).cmdCancel->click();
        });
        driver->answerSaveFile(root.filePath(QStringLiteral("out/Sample.doc")));
        click(QStringLiteral("ID_WordDocumentation"));
        return seen;
    }
    void useSkin(const char* name, const QByteArray& colours) {
        writeFile(QStringLiteral("skins/%1.skin").arg(QLatin1String(name)), colours);
        cCustomize settings;
        settings.SetSkinsFolder(root.filePath(QStringLiteral("skins")));
        settings.SetCurrentSkin(QLatin1String(name));
    }
};

}  // namespace

TEST_F(DocGeneratorColoursTest, EachControlTakesItsGroupsColourAndAGroupWithoutOneKeepsTheLayout) {
    startWithSample();
    const QMap<QString, Looks> laidOut = openWizard();  // the default skin changes nothing

    struct Skin {
        const char* name;
        QByteArray file;
        QMap<Group, int> colours;  // a missing or negative one: the group is skipped
    };
    const Skin skins[] = {
        {"Full",
         "FormBackColor=1056816\nTextColor=0\nPanelBackColor=4214880\nButtonBackColor=7372944\n"
         "ToolButtonBackColor=255\n",
         {{Form, 0x102030}, {Text, 0}, {Panel, 0x405060}, {Button, 0x708090}}},
        {"NoPanel",
         "FormBackColor=65280\nTextColor=-2147483646\nPanelBackColor=-1\nButtonBackColor=16711680\n",
         {{Form, 0x00FF00}, {Button, 0xFF0000}}},
        {"Default", "", {}},
    };
    for (const Skin& skin : skins) {
        SCOPED_TRACE(skin.name);
        if (QByteArray(skin.name) == "Default")
            cCustomize().SetCurrentSkin(QStringLiteral("Default"));
        else
            useSkin(skin.name, skin.file);
        const QMap<QString, Looks> seen = openWizard();
        for (const auto& c : Controls) {
            const Looks before = laidOut.value(QLatin1String(c.name));
            const Looks expected{skin.colours.value(c.back, before.back), skin.colours.value(c.fore, before.fore)};
            EXPECT_EQ(seen.value(QLatin1String(c.name)), expected) << c.name;
        }
    }
    EXPECT_TRUE(driver->messages().isEmpty());
}
