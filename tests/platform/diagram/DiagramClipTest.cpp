/*
 * Checks how the look of diagram nodes and links is turned into XML and back, and how copy and
 * paste carry items through the clipboard. The first tests cover the text forms of single values,
 * then whole looks written to a Graphic element and read into another item. The paste tests follow
 * the full path: Copy writes the selected items as a DiagramClip document, CanPaste judges what
 * the clipboard holds, and Paste adds new items and selects them. Other tests place handmade
 * payloads on the clipboard through the driver, to show what Paste drops or refuses.
 */
#include "DiagramTestSupport.h"

#include "platform/diagram/DiagramClip.h"
#include "platform/diagram/DiagramGraphic.h"

#include <QSet>

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
// parse the caller gets the null node.
XmlNode parseElement(const char* text) {
    XmlNode n = parseXmlElement(QString::fromUtf8(text));
    EXPECT_FALSE(n.isNull()) << text;
    return n;
}

// The bytes as the control left them on the clipboard, so that a test can parse them itself.
QByteArray clip() { return ui().clipboardData(DiagramControl::ClipMimeType); }

}  // namespace

// ---------------------------------------------------------------- value forms

TEST(DiagramGraphic, ValueFormsReadBackWhatTheyWriteAndReadLegacyForms) {
    struct Color {
        int value;
        const char* text;
    };
    // Colours are written with at least six digits, so 0 becomes "000000"; values with the top bit
    // set take eight. The cast is needed because 0x80000005 does not fit an int, and braces do not
    // allow that narrowing.
    for (const Color& c : {Color{0x80FFFF, "80FFFF"}, Color{0, "000000"}, Color{0xFFFFFF, "FFFFFF"},
                           Color{-1, "FFFFFFFF"}, Color{int(0x80000005), "80000005"}}) {
        EXPECT_EQ(DiagramGraphic::colorText(c.value), QLatin1String(c.text));
        // 7 is none of the tested colours, so a call that reports success without writing the
        // value is noticed.
        int back = 7;
        EXPECT_TRUE(DiagramGraphic::colorFromText(QLatin1String(c.text), back));
        EXPECT_EQ(back, c.value);
    }
    int v = 0;
    EXPECT_TRUE(DiagramGraphic::colorFromText(QStringLiteral("FFFF"), v));
    EXPECT_EQ(v, 65535) << "four digits are not a 16-bit -1";
    EXPECT_TRUE(DiagramGraphic::colorFromText(QStringLiteral("&hC0C0C0"), v));
    EXPECT_EQ(v, 0xC0C0C0);
    // Rejected are an empty or blank text, letters that are not hex digits, and nine digits, one
    // more than 32 bits can hold.
    for (const char* bad : {"", "GG", "123456789", " "})
        EXPECT_FALSE(DiagramGraphic::colorFromText(QLatin1String(bad), v)) << bad;

    bool b = false;
    for (const char* yes : {"1", "-1", "True", " true "}) {
        // The result says whether the text was readable, and b receives the value. The call stands
        // left of && so that b is read after it was set.
        EXPECT_TRUE(DiagramGraphic::boolFromText(QLatin1String(yes), b) && b) << yes;
    }
    for (const char* no : {"0", "False"}) EXPECT_TRUE(DiagramGraphic::boolFromText(QLatin1String(no), b) && !b) << no;
    EXPECT_FALSE(DiagramGraphic::boolFromText(QStringLiteral("yes"), b));

    struct Single {
        double value;
        const char* text;
    };
    // The text is the short form of the single-precision value: 0.1f widened to double is slightly
    // more than 0.1, yet is written "0.1".
    for (const Single& s : {Single{1600, "1600"}, Single{8.25, "8.25"}, Single{0, "0"}, Single{-45, "-45"},
                            Single{double(0.1f), "0.1"}, Single{double(1e-5f), "1e-05"}, Single{3.7, "3.7"}}) {
        EXPECT_EQ(DiagramGraphic::singleText(s.value), QLatin1String(s.text));
        double back = 0;
        EXPECT_TRUE(DiagramGraphic::singleFromText(DiagramGraphic::singleText(s.value), back));
        // Compared after rounding to single, because 3.7 comes back as the nearest single and not
        // as the double 3.7.
        EXPECT_EQ(back, toSingle(s.value)) << s.text;
    }
    double d = 0;
    // A decimal comma is read like a point.
    EXPECT_TRUE(DiagramGraphic::singleFromText(QStringLiteral("8,25"), d));
    EXPECT_EQ(d, 8.25);
    // A plain number parser may accept "nan", so it is tested by name; a number followed by a unit
    // is refused too.
    EXPECT_FALSE(DiagramGraphic::singleFromText(QStringLiteral("nan"), d));
    EXPECT_FALSE(DiagramGraphic::singleFromText(QStringLiteral("12px"), d));
}

TEST_F(DiagramFixture, ANodeLookWrittenAndReadBackIsTheSame) {
    // The sides differ, so that swapped width and height would show.
    QImage img(5, 7, QImage::Format_ARGB32);
    img.fill(Qt::red);
    DiagramNode* n = addNode(QStringLiteral("K|1"), 1000, 500.5, 1200, 600);
    n->setShape(58);
    n->setTransparent(true);
    n->setFillColor(0xFFFF00);
    n->setDrawColor(0x123456);
    n->setDrawWidth(3.7);
    n->setDrawStyle(4);
    n->setForeColor(0xFF);
    n->setAlignment(2);
    n->setPicturePosition(9);
    n->setOrientation(1);
    n->setSizeable(false);
    n->setZIndex(-3);
    n->setFont({QStringLiteral("Courier New"), 10.5, true, false, true});
    n->setPicture(DiagramPicture::fromImage(img));
    XmlDocument doc;
    XmlNode graphic = doc.createElement(QStringLiteral("Graphic"));
    DiagramGraphic::writeNode(graphic, *n);

    DiagramNode* m = addNode(QStringLiteral("K|2"), 0, 0);
    // The returned list names the values that could not be read; empty means the whole look was
    // taken over. The target starts at another position and without these settings, so what
    // matches below came from the element.
    EXPECT_TRUE(DiagramGraphic::readNode(graphic, *m).isEmpty());
    EXPECT_EQ(m->Rect(), n->Rect());
    EXPECT_EQ(m->Shape(), 58);
    EXPECT_TRUE(m->Transparent());
    EXPECT_EQ(m->FillColor(), 0xFFFF00);
    EXPECT_EQ(m->DrawColor(), 0x123456);
    // The width is kept in single precision, so it equals 3.7 only after the same rounding.
    EXPECT_EQ(m->DrawWidth(), toSingle(3.7));
    EXPECT_EQ(m->DrawStyle(), 4);
    EXPECT_EQ(m->ForeColor(), 0xFF);
    EXPECT_EQ(m->Alignment(), 2);
    EXPECT_EQ(m->PicturePosition(), 9);
    EXPECT_EQ(m->Orientation(), 1);
    EXPECT_FALSE(m->Sizeable());
    EXPECT_EQ(m->ZIndex(), -3);
    EXPECT_EQ(m->Font(), n->Font());
    EXPECT_EQ(m->Picture().image().size(), QSize(5, 7));
    EXPECT_EQ(m->Picture().image().pixelColor(2, 2), QColor(Qt::red));

    // Written again in place: same children, the picture removed once the node has none.
    const QString first = graphic.xml();
    // The element already holds the look of n. Writing the equal look of m must replace the
    // children and not append to them, which leaves the text identical.
    DiagramGraphic::writeNode(graphic, *m);
    EXPECT_EQ(graphic.xml(), first);
    m->setPicture(DiagramPicture::empty());
    DiagramGraphic::writeNode(graphic, *m);
    EXPECT_TRUE(graphic.child(QStringLiteral("Picture")).isNull());
    // Three writes into the same element still leave one Left.
    EXPECT_EQ(graphic.children(QStringLiteral("Left")).size(), 1);
}

TEST_F(DiagramFixture, UnreadableLookValuesAreNamedAndLeaveTheProperty) {
    DiagramNode* n = addNode(QStringLiteral("K|1"), 100, 200, 300, 400);
    n->setFillColor(0xABCDEF);
    const XmlNode graphic = parseElement(
        "<Graphic><Left>abc</Left><FillColor>xyz</FillColor><Shape>3</Shape><Picture>not a "
        "picture</Picture></Graphic>");
    const QStringList bad = DiagramGraphic::readNode(graphic, *n);
    // The names come in the order in which the values are read, not in that of the document: Left
    // stands first in the XML and last here.
    EXPECT_EQ(bad, (QStringList{"FillColor", "Picture", "Left"}));
    // A value that cannot be read leaves its property as it was, and does not stop the others:
    // Shape is still set to 3.
    EXPECT_EQ(n->Left(), 100);
    EXPECT_EQ(n->FillColor(), 0xABCDEF);
    EXPECT_EQ(n->Shape(), 3);
}

TEST_F(DiagramFixture, ALinkLookWrittenAndReadBackIsTheSame) {
    DiagramNode* a = addNode(QStringLiteral("K|1"), 0, 0);
    DiagramNode* b = addNode(QStringLiteral("K|2"), 3000, 0);
    DiagramLink* l = diagram->AddLink(a, b);
    l->setDrawColor(0xFF);
    l->setDrawWidth(2);
    l->setForeColor(0xFF00);
    l->setLineStyle(1);
    l->setZIndex(9);
    l->setFont({QStringLiteral("Arial"), 7.5, false, true, false});
    l->setPoints({QPointF(1500, 1200.5), QPointF(2500, 1200)});
    XmlDocument doc;
    XmlNode graphic = doc.createElement(QStringLiteral("Graphic"));
    DiagramGraphic::writeLink(graphic, *l);
    DiagramGraphic::writeLink(graphic, *l);  // in place: still one Points
    EXPECT_EQ(graphic.child(QStringLiteral("Points")).children(QStringLiteral("Point")).size(), 2);
    // A second link in the opposite direction receives the look; its ends are given here and do
    // not come from the element.
    DiagramLink* m = diagram->AddLink(b, a);
    EXPECT_TRUE(DiagramGraphic::readLink(graphic, *m).isEmpty());
    EXPECT_EQ(m->DrawColor(), 0xFF);
    EXPECT_EQ(m->DrawWidth(), 2);
    EXPECT_EQ(m->ForeColor(), 0xFF00);
    EXPECT_EQ(m->LineStyle(), 1);
    EXPECT_EQ(m->ZIndex(), 9);
    EXPECT_EQ(m->Font(), l->Font());
    EXPECT_EQ(m->Points(), l->Points());
}

// ---------------------------------------------------------------- copy and paste

TEST_F(DiagramFixture, CopyThenPasteSelectsExactlyThePastedItemsUnderNewKeys) {
    XmlNode entity = parseElement(
        "<Entity><EntityId>1</EntityId><Type>Activity</Type><ActId>4</ActId>"
        "<OutLinks><Link><LinkId>3</LinkId></Link></OutLinks></Entity>");
    DiagramNode* a = addNode(QStringLiteral("K|1"), 1500, 1500);
    a->setText(QStringLiteral("Approve"));
    a->setFillColor(0x80FFFF);
    a->setSourceEntity(entity);
    DiagramNode* s = addNode(QStringLiteral("K|2"), 4500, 3000, 720, 720, QStringLiteral("State"));
    DiagramNode* other = addNode(QStringLiteral("K|3"), 9000, 1500);
    DiagramLink* as = diagram->AddLink(a, s);
    as->setKey(QStringLiteral("K|3"));
    as->setTag(QStringLiteral("Common_Link"));
    as->setText(QStringLiteral("ok"));
    diagram->AddLink(s, other)->setTag(QStringLiteral("Common_Link"));  // one end not copied
    // The link between the two nodes is not selected itself, but is copied because both of its
    // ends are.
    a->setSelected(true);
    s->setSelected(true);
    diagram->Copy(1);
    ASSERT_TRUE(diagram->CanPaste());

    // Holds the keys in use and grows with each paste, so the second round is also checked against
    // the keys of the first.
    QSet<QString> keys{QStringLiteral("K|1"), QStringLiteral("K|2"), QStringLiteral("K|3")};
    // Pasting twice from one copy shows that the clipboard content can be used again.
    for (int round = 0; round < 2; ++round) {
        diagram->Paste(true);
        // The pasted items replace the previous selection, so these counts do not grow in the
        // second round.
        ASSERT_EQ(diagram->SelNodes().Count(), 2);
        ASSERT_EQ(diagram->SelLinks().Count(), 1);
        EXPECT_EQ(diagram->SelectedNode(), nullptr);
        EXPECT_FALSE(a->Selected());
        // Items are counted from 1, and the pasted nodes keep the order of the copied ones.
        DiagramNode* pa = diagram->SelNodes().Item(1);
        DiagramNode* ps = diagram->SelNodes().Item(2);
        DiagramLink* pl = diagram->SelLinks().Item(1);
        for (const QString& k : {pa->Key(), ps->Key(), pl->Key()}) {
            EXPECT_TRUE(k.startsWith(QLatin1String("P|"))) << k.toStdString();
            EXPECT_FALSE(keys.contains(k)) << "keys are new: " << k.toStdString();
            keys.insert(k);
        }
        EXPECT_EQ(pa->Tag(), QStringLiteral("Activity"));
        EXPECT_EQ(pa->Text(), QStringLiteral("Approve"));
        // Pasted nodes lie exactly on their originals, without an offset.
        EXPECT_EQ(pa->Rect(), a->Rect());
        EXPECT_EQ(pa->FillColor(), 0x80FFFF);
        EXPECT_EQ(ps->Tag(), QStringLiteral("State"));
        // The pasted link joins the pasted nodes, not the originals.
        EXPECT_EQ(pl->Org(), pa);
        EXPECT_EQ(pl->Dst(), ps);
        EXPECT_EQ(pl->Tag(), QStringLiteral("Common_Link"));
        EXPECT_EQ(pl->Text(), QStringLiteral("ok"));
        EXPECT_GT(pa->ZIndex(), other->ZIndex()) << "pasted items lie in front";
        const XmlNode carried = pa->SourceEntity();
        ASSERT_FALSE(carried.isNull());
        EXPECT_EQ(carried.child(QStringLiteral("ActId")).text(), QStringLiteral("4"));
        // The entity travels with its node but without OutLinks, since those describe links of the
        // original.
        EXPECT_TRUE(carried.child(QStringLiteral("OutLinks")).isNull());
        EXPECT_TRUE(ps->SourceEntity().isNull());
    }
    // Three original nodes plus two in each of the two rounds.
    EXPECT_EQ(diagram->Nodes().Count(), 7);
    EXPECT_EQ(entity.children(QStringLiteral("OutLinks")).size(), 1) << "the source is untouched";
}

TEST_F(DiagramFixture, CopyWithNothingSelectedLeavesTheClipboard) {
    addNode(QStringLiteral("K|1"), 0, 0);
    driver->setClipboardText(QStringLiteral("kept"));
    diagram->Copy(1);
    EXPECT_EQ(driver->clipboardText(), QStringLiteral("kept"));
    EXPECT_FALSE(diagram->CanPaste());
    // Paste may be called although CanPaste is false, and then does nothing.
    diagram->Paste(true);
    EXPECT_EQ(diagram->Nodes().Count(), 1);
}

TEST_F(DiagramFixture, ContentTheControlCannotPasteChangesNothing) {
    DiagramNode* n = addNode(QStringLiteral("K|1"), 0, 0);
    n->setSelected(true);
    // In order: empty, not XML, a wrong root element, a node with a tag that is not accepted, a
    // link without any nodes, and a well-formed document that exceeds MaxBytes because its padding
    // alone is that long.
    const QList<QByteArray> payloads{
        "",
        "not xml",
        "<Other><Node><Tag>Activity</Tag></Node></Other>",
        "<DiagramClip><Node><Tag>Trojan</Tag></Node></DiagramClip>",
        "<DiagramClip><Link><Org>1</Org><Dst>1</Dst><Tag>Common_Link</Tag></Link></DiagramClip>",
        QByteArray("<DiagramClip>") + QByteArray(int(DiagramClip::MaxBytes), ' ') + "</DiagramClip>",
    };
    for (const QByteArray& payload : payloads) {
        driver->setClipboardData({{DiagramControl::ClipMimeType, payload}});
        // The message is cut to 60 bytes because the last payload is very large.
        EXPECT_FALSE(diagram->CanPaste()) << payload.left(60).toStdString();
        diagram->Paste(true);
        EXPECT_EQ(diagram->Nodes().Count(), 1);
        EXPECT_TRUE(n->Selected()) << "the selection stays";
    }
}

TEST_F(DiagramFixture, PastingTakesOnlyAcceptedTagsAndLinksBetweenKeptNodes) {
    // Org and Dst are positions in the list of Node elements, counted from 1 and including nodes
    // that are dropped. Script, number 2, is not accepted, yet Activity stays number 3. So the
    // first link survives, while the others fail on a dropped end, an unaccepted tag and the
    // number 99, which no node has.
    driver->setClipboardData(
        {{DiagramControl::ClipMimeType,
          "<DiagramClip><Version>1</Version>"
          "<Node><Tag>State</Tag><Graphic><Left>10</Left><Width>700</Width><Height>700</Height></Graphic></Node>"
          "<Node><Tag>Script</Tag></Node>"
          "<Node><Tag>Activity</Tag><Extra>ignored</Extra></Node>"
          "<Link><Org>1</Org><Dst>3</Dst><Tag>Common_Link</Tag></Link>"
          "<Link><Org>1</Org><Dst>2</Dst><Tag>Common_Link</Tag></Link>"
          "<Link><Org>3</Org><Dst>1</Dst><Tag>Other</Tag></Link>"
          "<Link><Org>1</Org><Dst>99</Dst><Tag>Common_Link</Tag></Link>"
          "</DiagramClip>"}});
    ASSERT_TRUE(diagram->CanPaste());
    diagram->Paste(true);
    ASSERT_EQ(diagram->Nodes().Count(), 2);
    EXPECT_EQ(diagram->Nodes().Item(1)->Tag(), QStringLiteral("State"));
    EXPECT_EQ(diagram->Nodes().Item(1)->Left(), 10);
    // Activity was number 3 in the payload and is the second node in the diagram; the unknown
    // Extra element did not prevent it.
    EXPECT_EQ(diagram->Nodes().Item(2)->Tag(), QStringLiteral("Activity"));
    ASSERT_EQ(diagram->allLinks().size(), 1);
    EXPECT_EQ(diagram->allLinks().first()->Dst(), diagram->Nodes().Item(2));
    // Two nodes and one link: everything that was pasted is selected.
    EXPECT_EQ(diagram->SelNodes().Count() + diagram->SelLinks().Count(), 3);
}

TEST_F(DiagramFixture, TheClipboardPayloadIsTheDocumentedFormat) {
    DiagramNode* a = addNode(QStringLiteral("K|1"), 0, 0);
    DiagramNode* b = addNode(QStringLiteral("K|2"), 3000, 0, 1200, 600, QStringLiteral("State"));
    diagram->AddLink(a, b)->setTag(QStringLiteral("Common_Link"));
    diagram->SelectAll();
    diagram->Copy(1);
    XmlDocument doc;
    ASSERT_TRUE(doc.loadBytes(clip()));
    const XmlNode root = doc.documentElement();
    EXPECT_EQ(root.name(), QStringLiteral("DiagramClip"));
    EXPECT_EQ(root.children(QStringLiteral("Node")).size(), 2);
    const XmlNode link = root.child(QStringLiteral("Link"));
    // The ends are written as positions counted from 1, the same numbering that Paste reads, and
    // not as keys.
    EXPECT_EQ(link.child(QStringLiteral("Org")).text(), QStringLiteral("1"));
    EXPECT_EQ(link.child(QStringLiteral("Dst")).text(), QStringLiteral("2"));
    EXPECT_EQ(root.child(QStringLiteral("Node")).child(QStringLiteral("Graphic")).child(QStringLiteral("Width")).text(),
              QStringLiteral("1200"));
    // The path selects every attribute in the document, so an empty result means the values are
    // all held in elements.
    EXPECT_TRUE(doc.selectNodes(QStringLiteral("//@*")).isEmpty()) << "elements only";
}
