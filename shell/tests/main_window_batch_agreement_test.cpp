// quorvel-calc promises the log exactly as the main window holds it after the
// same confirmations, with the total lines of Print answered Yes: the two front
// ends of the calculation must agree line for line.

#include "shell/tests/main_window_documents_fixture.h"

#include "cli/batch_run.h"
#include "documents/windows1252.h"

namespace quorvel::shell::testing_support {
namespace {

using BatchAgreementTest = DocumentWindowTest;

TEST_F(BatchAgreementTest, TheBatchLogIsTheWindowsLogWithItsTotals)
{
    const QStringList contacts = {QStringLiteral("IO91WM"), QStringLiteral("KP20LE"), QStringLiteral("JN58TD"),
                                  QStringLiteral("QF56OD"), QStringLiteral("FN31PR"), QStringLiteral("AD38IA")};

    // In the window: Change answered No, the new own locator, the contacts
    // (one of them in the own locator), then Print with totals, its dialog cancelled.
    boxes.answerNext(mrNo);
    trigger("Veranderen1");
    confirm(QStringLiteral("JN58TD"));
    for (const QString& locator : contacts)
        confirm(locator);
    boxes.answerNext(mrYes);
    printing.answerNext(false);
    trigger("Afdrukken1");

    // In the batch: --own JN58TD and the same list.
    const std::string input = (contacts.join(u'\n') + u'\n').toStdString();
    cli::BatchOptions options;
    options.ownLocator = "JN58TD";
    const cli::BatchOutput batch = cli::runBatch(cli::inputItems(input), options);
    ASSERT_TRUE(batch.everyItemTaken) << batch.refusals;

    QStringList batchLines = documents::fromAnsi(batch.log).split(u'\n');
    ASSERT_EQ(batchLines.takeLast(), QString()) << "every line ends in a line break";
    EXPECT_EQ(logLines(), batchLines);
    EXPECT_EQ(logLines().first(), QStringLiteral("Own Loc.: JN58TD"));
    EXPECT_EQ(logLines().size(), 1 + contacts.size() + 4);
}

}  // namespace
}  // namespace quorvel::shell::testing_support
