#pragma once

#include "common/access_writer/access_writer.h"

#include <QString>
#include <QStringList>

namespace zentrova::test {

using access_writer::AccessDamage;
using access_writer::AccessFormat;
using access_writer::damagedAccessFile;
using access_writer::JetTable;
using access_writer::writeAccessFile;

// The kinds of local database file the programs meet: SQLite, which they
// write themselves, and the Access files of the course installers and of the
// program that fills the FTP lists, as Jet 4 (the usual), Jet 3 or ACE.
enum class FileFormat { Sqlite, Access, AccessJet3, AccessAce };
inline constexpr FileFormat kEveryFileFormat[] = {FileFormat::Sqlite, FileFormat::Access,
                                                  FileFormat::AccessJet3, FileFormat::AccessAce};
const char* nameOf(FileFormat format);

// Writes the tables in an Access file of that kind; throws std::runtime_error
// for SQLite or when it cannot.
void writeAccessFile(const QString& hostPath, const std::vector<JetTable>& tables,
                     FileFormat format);

// A program's version file as its installer writes it: table pversion
// (pversion text, version1 and version2 integers), one row per version in
// order, version2 counting from 1. Parent folders are made.
void writeVersionFile(const QString& hostPath, const QStringList& versions,
                      FileFormat format = FileFormat::Sqlite);

} // namespace zentrova::test
