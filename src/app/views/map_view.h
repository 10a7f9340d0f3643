#pragma once

#include "workflow/app_context.h"
#include "utils/logger.h"
#include "validations/download_validator_result.h"

#include <QWidget>

class MivraMapCard;
class StepActivity;
class StepList;

// The second step: the chosen vehicle's map updates as cards, each checked
// against the download folder (free space, writable). A lone update that fits
// is chosen by itself. The folder is checked again whenever its setting changes.
class MapView : public QWidget
{
    Q_OBJECT

public:
    // The view of the workflow's step at index `step`.
    explicit MapView(const AppContext &context, int step = 1, QWidget *parent = nullptr);

    const QList<DownloadValidatorResult> &checkResults() const { return _checkResults; }
    bool isCheckingFolder() const { return _checking; }
    void refresh();

private:
    void enter();
    void leave();
    void buildCards();
    void applySingleUpdateDefault();
    void checkFolder();
    QCoro::Task<> runFolderCheck(QString folder, quint64 generation);
    bool isSelectable(qsizetype index) const;

    AppContext _context;
    Logger &_logger;
    StepActivity *_activity = nullptr;
    StepList *_list = nullptr;
    QList<MivraMapCard *> _cards;
    QList<FullUpdate> _updates;
    QList<DownloadValidatorResult> _checkResults;
    QString _checkedFolder;
    bool _singleUpdateFits = false;
    bool _checking = false;
    // Results of an older check (another folder, an earlier visit) are dropped.
    quint64 _checkGeneration = 0;
};
