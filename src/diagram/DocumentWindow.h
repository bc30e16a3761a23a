#pragma once
// Glue between an open document (cDocument) and its window (frmDocument): the window maker
// that loading calls, and the key of the application's active document.

#include <QString>

class QWidget;

// Installs the maker of document windows (cDocument::SetWindowMaker). The application calls it
// once at start-up; without it documents load without a window.
void installDocumentWindow();

// The key of the document the application holds active (its DocActivate handler sets it). A
// document reports its grid to the notifier only while it is the active one.
void setActiveDocumentKey(const QString& docKey);
QString activeDocumentKey();

// The caption of a window of the work area: a document window's caption without the mark of
// unsaved changes, any other window's title.
QString windowCaption(const QWidget* window);
