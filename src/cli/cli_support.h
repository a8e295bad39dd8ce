#pragma once
// What every cobalune-cli command shares: the registry that command files add
// themselves to, argument and date parsing, waiting on futures, the store and
// DataService of the chosen data folder, and the one JSON document on stdout.
#include "models/app_error.h"
#include "models/await.h"
#include "models/json.h"

#include <QDate>
#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class DataService;
class LocalStore;
class DocumentStore;

namespace cli {

// Bad usage: unknown command, missing or extra argument, unreadable date.
// Reported with the command's usage line on stderr, exit status 2.
class UsageError : public AppError {
public:
    using AppError::AppError;
    void raise() const override { throw *this; }
    UsageError* clone() const override { return new UsageError(*this); }
};

// One run of one command: the resolved data folder, the store's location
// (empty: the data file in that folder; see StoreLocation) and the words
// after the command's name. The store is opened on first use, so commands
// that need no data (version) do not create a database.
class CommandContext {
public:
    CommandContext(QString dataDir, QStringList args, QString storeLocation = {});
    ~CommandContext();

    const QString& dataDir() const { return m_dataDir; }
    const QStringList& args() const { return m_args; }

    std::shared_ptr<LocalStore> store();
    // The same store, for held writes and whole-store reads.
    std::shared_ptr<DocumentStore> documentStore();
    // The shared DataService, configured over store() and dataDir().
    DataService& data();

private:
    QString m_dataDir;
    QStringList m_args;
    QString m_storeLocation;
    std::shared_ptr<DocumentStore> m_store;
};

// A command gives the JSON document to print, or throws AppError (exit 1)
// or UsageError (exit 2). A command that printed its document itself, with
// JsonArrayPrinter, gives a discarded value (Json::value_t::discarded).
using CommandHandler = std::function<Json(CommandContext&)>;

// Registers a command under one or more words ("version", "backup export").
// Call it from a static initialiser in the command group's own file:
//   static const bool registered = cli::registerCommand("rota load", runLoad, "rota load --from D --to D");
// The usage text is shown by --help and after a usage error.
bool registerCommand(const QString& name, CommandHandler handler, const QString& usage);

// The handler with its writes stored whole or not at all: they are held in
// one transaction, committed when it succeeds and undone when it fails, so a
// run that fails, is killed or loses power halfway changes nothing.
CommandHandler asOneWrite(CommandHandler handler);

struct RegisteredCommand {
    QStringList words;
    CommandHandler handler;
    QString usage;
};
// Every registered command, sorted by name.
QList<RegisteredCommand> registeredCommands();

// Options and positional words of a command's arguments. valueOptions take
// the next word as their value ("--from 2026-01-05"); flags take none
// ("--apply"). Anything else starting with "--" is a usage error, as is an
// option given twice or without its value.
struct ParsedArgs {
    QStringList positional;
    QHash<QString, QString> values;
    QStringList flags;

    std::optional<QString> value(const QString& option) const;
    // The value of a required option; a usage error when missing.
    QString require(const QString& option) const;
    bool flag(const QString& option) const { return flags.contains(option); }
};
ParsedArgs parseArgs(const QStringList& args, const QStringList& valueOptions = {},
                     const QStringList& flags = {});
// A usage error unless there are between min and max positional words.
void expectPositional(const ParsedArgs& parsed, int min, int max);

// A yyyy-MM-dd calendar day; a usage error naming the option when unreadable.
QDate parseDate(const QString& text, const QString& what);

// One staff member's days and the file to write them to: the arguments
// "--staff ID --from D --to D FILE", with --to not before --from.
struct StaffRangeArgs {
    QString staffId;
    QDate from;
    QDate to;
    QString file;
};
StaffRangeArgs parseStaffRange(const QStringList& args);

// Writes the document to stdout: UTF-8, two-space indentation, keys in the
// order they were inserted.
void printJson(const Json& document);

// Prints a JSON array to stdout one element at a time, as it is produced,
// byte for byte as printJson prints the whole array; for output too large to
// hold. add may be called from any one thread at a time.
class JsonArrayPrinter {
public:
    void add(const Json& element);
    // Closes the array. Throws AppError when stdout could not be written.
    void finish();

private:
    bool m_open = false;
};

// Runs the command line (program name first); gives the exit status.
int run(const QStringList& arguments);

}  // namespace cli
