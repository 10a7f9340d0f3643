#pragma once

#include "controls/page_frame.h"
#include "workflow/app_context.h"
#include "utils/logger.h"

#include <QPointer>
#include <QWidget>

class ClearableTextField;
class QComboBox;
class QLabel;

// What the engineering page shows and was given; nothing of it is kept.
struct EngineeringPageBodyState : PageFrameState
{
    QString errorMessage;
    QString gcidInput;
    QString applicationNumberInput;
    QString selectedRegion = QStringLiteral("EMEA");
    // The staff member's stand-in customer id for every session this page opens.
    QString engineeringUserId;
};

// The staff build's first page: a region, then a session for a customer id
// (leading into the customer workflow) or for an application number (leading
// into the engineering home page). Its own texts are English only.
class EngineeringPageBody : public QWidget
{
    Q_OBJECT

public:
    static inline const QStringList regions{QStringLiteral("EMEA"), QStringLiteral("CN"), QStringLiteral("KR")};
    static inline const QString gcidFormatMessage = QStringLiteral(
        "Gcid is not in a valid format. example: c320a469-4134-4c3d-9a8a-e929889ca7a9");
    static inline const QString applicationNumberFormatMessage = QStringLiteral(
        "Application number is not in a valid format. example: 0120");
    static inline const QString gcidErrorMessage = QStringLiteral("Error retrieving information for given gcid.");
    static inline const QString applicationNumberErrorMessage = QStringLiteral(
        "Error retrieving information for given application number.");
    static constexpr int gcidMaxLength = 36;
    static constexpr int applicationNumberMaxLength = 4;

    // Whether the text holds a customer id (or an application number) anywhere in it.
    static bool containsGcid(const QString &text);
    static bool containsApplicationNumber(const QString &text);

    explicit EngineeringPageBody(const AppContext &context, QWidget *parent = nullptr);

    const EngineeringPageBodyState &state() const { return _state; }
    void refresh();
    PageFrame *frame() const { return _frame; }

    // Switches the regional services at once.
    void chooseRegion(const QString &region);
    // What the two search buttons do.
    void searchByGcid();
    void searchByApplicationNumber();

private:
    QWidget *makeForm();
    QWidget *makeSearchRow(const QString &label, ClearableTextField *field, const QString &buttonLabel,
                           const QString &buttonName, std::function<void()> action, QWidget *parent);
    QCoro::Task<> runGcidSearch(QString gcid);
    QCoro::Task<> runApplicationNumberSearch(QString applicationNumber);
    void showError(const QString &message);

    AppContext _context;
    const ThemeController &_theme;
    Logger &_logger;
    EngineeringPageBodyState _state;
    // A search runs: further presses wait for its end.
    bool _searching = false;
    PageFrame *_frame = nullptr;
    QComboBox *_regionSelector = nullptr;
    QLabel *_errorLine = nullptr;
};

// The engineering route: the application background and the page's body.
class EngineeringPage : public QWidget
{
    Q_OBJECT

public:
    explicit EngineeringPage(const AppContext &context, QWidget *parent = nullptr);

    EngineeringPageBody *body() const { return _body; }

private:
    EngineeringPageBody *_body;
};
