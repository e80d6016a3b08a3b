#pragma once

#include <QString>
#include <QStringList>

namespace kevo {

// How the open dialog starts after lastFile, the full path of the last file (it may end in a NUL
// character, where the system's use of it ends).

// The last file itself where its folder still exists, so that the dialog opens there and offers
// its name; else the nearest folder above it that exists; empty where there is no last file.
QString openDialogStart(const QString& lastFile);

// The filter, of "Name (*.ext)" entries, that shows files of the last file's extension; else the
// first.
QString openDialogFilter(const QString& lastFile, const QStringList& filters);

}  // namespace kevo
