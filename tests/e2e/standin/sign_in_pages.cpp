/*
 * Builds the HTML of the sign-in and signed-out pages as finished strings. The two login pages
 * share one frame and one form; they differ in the address they post to and in how the original
 * request survives the post, which is the hidden markup passed to form().
 */
#include "sign_in_pages.h"

#include "standin_account.h"

#include <QUrlQuery>

namespace SignInPages {

namespace {

QString page(const QString &title, const QString &body)
{
    // The body is inserted as markup, so callers escape what they put into it. Both values go into
    // one arg() call, so a "%1" inside the body is not replaced again.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>%1</title>"
                          "<style>body{font-family:sans-serif;max-width:26em;margin:4em auto}label,input,button"
                          "{display:block;width:100%;margin:.4em 0}.error{color:#b00020}.hint{color:#555}</style>"
                          "</head><body>\n%2\n</body></html>\n")
        .arg(escape(title), body);
}

QString form(const QString &action, const QString &hidden, const QString &error)
{
    return QStringLiteral(
               "%1<form id=\"signin\" method=\"post\" action=\"%2\">\n%3"
               "<label for=\"username\">E-mail address</label>"
               "<input id=\"username\" name=\"username\" type=\"email\" autocomplete=\"username\">\n"
               "<label for=\"password\">Password</label>"
               "<input id=\"password\" name=\"password\" type=\"password\" autocomplete=\"current-password\">\n"
               "<button type=\"submit\">Sign in</button>\n</form>\n"
               "<p class=\"hint\">Test account: %4 / %5</p>")
        .arg(error.isEmpty() ? QString() : QStringLiteral("<p class=\"error\">%1</p>\n").arg(escape(error)),
             escape(action), hidden, escape(StandinAccount::userName), escape(StandinAccount::password));
}

} // namespace

QString escape(const QString &text)
{
    return text.toHtmlEscaped();
}

QString identityPage(const QString &brandName, const QString &error)
{
    // The request travels in the fragment, which browsers never send: the
    // script hands it to the form.
    const QString hidden = QStringLiteral("<input type=\"hidden\" name=\"route\" id=\"route\" data-location-hash>\n");
    // location.hash begins with "#", so the posted route does too, for example "#/login?client=x";
    // the receiver takes that sign off.
    return page(brandName + QStringLiteral(" ID"),
                QStringLiteral("<h1>%1 ID</h1>\n%2\n<script>for (const input of document.querySelectorAll("
                               "'input[data-location-hash]')) input.value = location.hash;</script>")
                    .arg(escape(brandName), form(QStringLiteral("/kelwa/login"), hidden, error)));
}

QString regionalPage(const QString &query, const QString &error)
{
    QString hidden;
    // Values are decoded from the query and then escaped for HTML. A value "a%26b" becomes "a&b",
    // is written with the ampersand as an entity, and is posted back by the browser as "a&b".
    for (const auto &[key, value] : QUrlQuery(query).queryItems(QUrl::FullyDecoded))
        hidden += QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">\n").arg(escape(key), escape(value));
    return page(QStringLiteral("Regional sign-in"),
                QStringLiteral("<h1>Regional sign-in</h1>\n") + form(QStringLiteral("/user/login"), hidden, error));
}

QString signedOutPage(const QString &returnLink)
{
    // Without a return link the page has no way back, just the heading.
    return page(QStringLiteral("Signed out"),
                QStringLiteral("<h1>You are signed out.</h1>%1")
                    .arg(returnLink.isEmpty()
                             ? QString()
                             : QStringLiteral("<p><a href=\"%1\">Back</a></p>").arg(escape(returnLink))));
}

} // namespace SignInPages
