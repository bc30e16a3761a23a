#pragma once
// Large, valid process documents for the benchmarks: a root net and its subnets (each refined
// by a refined activity of the root net), a cycle of activities, states and subprocesses in
// every net with their model objects, and links from each entity to the next ones.

#include <QByteArray>
#include <QString>

struct GeneratedDocumentShape {
    int nets = 1;                // the root net and nets - 1 subnets
    int entitiesPerNet = 100;    // besides the title entity (at most 32000)
    int entitiesPerSubnet = -1;  // the same in each subnet; -1: entitiesPerNet
    int linksPerEntity = 1;      // each entity links to the next ones in its net
    bool closed = false;         // the last entities link round to the first ones: one cycle
    bool looks = true;           // entities carry a stored look (Graphic); without, the program places them
};

// The document as UTF-8 XML text; its pattern folders lie under templatesFolder.
QByteArray generateProcessDocument(const GeneratedDocumentShape& shape, const QString& templatesFolder);

// Generates the document as this program saves it (FileName names path, so loading it changes
// nothing), makes its pattern folders under the settings' templates folder and writes it to
// path. Returns the bytes written.
QByteArray writeGeneratedDocument(const GeneratedDocumentShape& shape, const QString& path);
