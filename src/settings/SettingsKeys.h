#pragma once

#include <QLatin1StringView>

// The names of the values kept in the product key, each written once: the settings table,
// the reader, the writer and the start-up code name a value only through these, so a
// misspelt name fails to compile instead of reading a default. Account values are prefixes,
// completed by the account number (SettingsTable::accountName).
class SettingsKeys {
  public:
    // General and JPEG pages of the Properties dialog.
    static constexpr QLatin1StringView kJpegQuality{"JPEG compression quality"};
    static constexpr QLatin1StringView kHotKey{"HotKey"};
    static constexpr QLatin1StringView kCaptureMode{"CaptureMode"};
    static constexpr QLatin1StringView kStartMinimized{"StartMinimized"};
    static constexpr QLatin1StringView kAutoAddLegend{"AutoAddLegend"};
    static constexpr QLatin1StringView kMoveToSentItems{"MoveToSentItems"};

    // The account list.
    static constexpr QLatin1StringView kAccountCount{"AccountCount"};
    static constexpr QLatin1StringView kAccountSelected{"AccountSelected"};

    // One account, by prefix.
    static constexpr QLatin1StringView kAccountName{"EmailAccount_"};
    static constexpr QLatin1StringView kSmtpServer{"SMTPServer_"};
    static constexpr QLatin1StringView kSmtpUser{"SMTPUser_"};
    static constexpr QLatin1StringView kSmtpPassword{"SMTPPassword_"};
    static constexpr QLatin1StringView kSmtpSavePassword{"SMTPSavePassword_"};
    static constexpr QLatin1StringView kSmtpAuthenticate{"SMTPAuthenticate_"};
    static constexpr QLatin1StringView kFromName{"FromName_"};
    static constexpr QLatin1StringView kFromEmail{"FromEmail_"};
    static constexpr QLatin1StringView kSignature{"Signature_"};
    static constexpr QLatin1StringView kSmtpPort{"SMTPPort_"};
    static constexpr QLatin1StringView kSmtpSecurity{"SMTPSecurity_"};
    static constexpr QLatin1StringView kSmtpSignInMethod{"SMTPSignInMethod_"};
    static constexpr QLatin1StringView kOAuthProvider{"OAuthProvider_"};
    static constexpr QLatin1StringView kOAuthAuthorizeUrl{"OAuthAuthorizeURL_"};
    static constexpr QLatin1StringView kOAuthTokenUrl{"OAuthTokenURL_"};
    static constexpr QLatin1StringView kOAuthClientId{"OAuthClientID_"};
    static constexpr QLatin1StringView kOAuthScope{"OAuthScope_"};

    // The main window's values.
    static constexpr QLatin1StringView kSwFolder{"SWFolder"};
    static constexpr QLatin1StringView kFormat{"Format"};
    static constexpr QLatin1StringView kPenWidth{"PenWidth"};
    static constexpr QLatin1StringView kLineColor{"LineColor"};
    static constexpr QLatin1StringView kFontColor{"FontColor"};
    static constexpr QLatin1StringView kFontBackgroundColor{"FontBackgroundColor"};
    static constexpr QLatin1StringView kFontName{"FontName"};
    static constexpr QLatin1StringView kFontSize{"FontSize"};
    static constexpr QLatin1StringView kRedactColor{"RedactColor"};
    static constexpr QLatin1StringView kRedactStyle{"RedactStyle"};
    static constexpr QLatin1StringView kHotKeyHelpShown{"HotKeyHelpShown"};

    // The data module's value.
    static constexpr QLatin1StringView kDataPath{"DataPath"};
};
