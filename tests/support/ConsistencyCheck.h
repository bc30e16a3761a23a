#pragma once
// The consistency check of the user-road tests: walks a document and lists every disagreement
// between its nets and its process definition. Written from the document format alone (it
// reads the XML, not the model library), so it checks the program rather than restating it.
//
// What must agree between two user actions:
// - every entity that stands for an activity, state or subprocess names one of the definition
//   (a border entity the state or subprocess it carries), and every activity, state and
//   subprocess of the definition is drawn by such an entity (a subprocess's own state through
//   its Subprocess entity);
// - every link that means something to the definition has its entry: a post-state for a link
//   from an activity to a state (or to an output entity standing for one), a pre-state with a
//   condition of the state, whose ids the link carries, for a link from a state, subprocess or
//   input entity to an activity; and every pre-state and post-state has such a link;
// - an initial activity linked to a subprocess is one of its member activities, and a
//   subprocess stands on a state that is its first member state;
// - every link ends at an entity of its net; every subnet has its refined activity in its
//   parent net; every frame permission names a frame that is drawn.
// Member lists are otherwise rebuilt at every save and are not compared here.

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class cDocument;
class XmlDocument;

QStringList consistencyDisagreements(const XmlDocument& definition);
QStringList consistencyDisagreements(const cDocument& doc);

// For EXPECT_TRUE(isConsistent(doc)): the failure lists every disagreement.
::testing::AssertionResult isConsistent(const cDocument& doc);
