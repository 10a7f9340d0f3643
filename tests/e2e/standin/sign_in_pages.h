#pragma once

#include <QString>

// The HTML pages of the stand-in identity and regional login services. The
// identity page reads its request from the address's fragment with a small
// script (as the real single-page site does) and posts it with the form.
namespace SignInPages {

QString identityPage(const QString &brandName, const QString &error = {});
QString regionalPage(const QString &query, const QString &error = {});
QString signedOutPage(const QString &returnLink = {});
QString escape(const QString &text);

} // namespace SignInPages
