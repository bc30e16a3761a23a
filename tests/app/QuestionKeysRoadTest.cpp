// The program's questions as the user answers them from the keyboard: the real box comes up in
// front, and Alt with a button's underlined letter answers as that button does.

#include "DiagramRoad.h"
#include "RealDialogs.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace {
// Alt and the underlined letter of the box's button that gives the answer.
void pressLetterOf(QMessageBox& box, QMessageBox::StandardButton which) {
    QAbstractButton* button = box.button(which);
    ASSERT_NE(button, nullptr);
    const QKeySequence letter = QKeySequence::mnemonic(button->text());
    ASSERT_EQ(letter.count(), 1) << button->text().toStdString();
    QTest::keyClick(static_cast<QWidget*>(nullptr), letter[0].key(), letter[0].keyboardModifiers());
}
}  // namespace

class QuestionKeysRoadTest : public DiagramRoadTest {};

// Delete on an entity linked to others asks first: Alt+N keeps it. Close All on the changed
// document asks to save: Alt+C cancels the close, Alt+N closes it unsaved.
TEST_F(QuestionKeysRoadTest, TheDeletionsAndCloseAllsQuestionsAnswerAltAndTheUnderlinedLetter) {
    const QByteArray saved = sampleBytes();
    startWithSample();
    const QString path = root.filePath(QStringLiteral("docs/Sample.qmf"));
    DiagramNode* registerOrder = diagram().Nodes().Find(QStringLiteral("K|14"));
    ASSERT_NE(registerOrder, nullptr);
    drag(centre(registerOrder), centre(registerOrder) + QPoint(0, 30));
    ASSERT_TRUE(doc().IsChanged());
    const qint16 position = doc().UndoPosition();
    {
        RealDialogs real(5000);
        QString asked;
        real.when<QMessageBox>([&](QMessageBox& box) {
            asked = box.text();
            pressLetterOf(box, QMessageBox::No);
        });
        key(Qt::Key_Delete);
        EXPECT_FALSE(real.timedOut());
        EXPECT_EQ(real.pendingSteps(), 0);
        EXPECT_EQ(asked, doc().MsgRemoveEntitiesByRelated);
    }
    EXPECT_NE(diagram().Nodes().Find(QStringLiteral("K|14")), nullptr);
    EXPECT_TRUE(netHasEntity(14));
    EXPECT_EQ(doc().UndoPosition(), position);

    // Close All, its save question answered by the letter of the given button.
    const auto closeAllAnswering = [&](QMessageBox::StandardButton which) {
        RealDialogs real(5000);
        real.when<QMessageBox>([&](QMessageBox& box) { pressLetterOf(box, which); });
        click(QStringLiteral("ID_CloseAll"));
        EXPECT_FALSE(real.timedOut());
        EXPECT_EQ(real.pendingSteps(), 0);
    };
    closeAllAnswering(QMessageBox::Cancel);
    ASSERT_EQ(app().Documents.Count(), 1);
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_TRUE(undoEnabled());

    closeAllAnswering(QMessageBox::No);
    EXPECT_EQ(app().Documents.Count(), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
}
