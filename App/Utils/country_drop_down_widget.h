#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

// One row of the country table.
struct CountryEntry {
    QString code;     // ISO 3166-1 alpha-2
    QString dialCode; // "+1"
    QString flag;     // the flag as an emoji

    // Reads "code", "dial_code" and "flag".
    static CountryEntry fromJson(const QJsonObject& json);
};

// The dial-code drop-down of the sign-up and profile forms: one entry per country with its flag image
// (its emoji while the image is missing) and its dial code.
class CountryDropDownWidget : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CountryDropDownWidget)
public:
    CountryDropDownWidget(std::function<void(const QString& dialCode)> onChanged, QList<CountryEntry> countries,
                          std::optional<QString> selected, std::function<void(QWidget*)> decoration = {},
                          QWidget* parent = nullptr);
    ~CountryDropDownWidget() override;

    QComboBox* comboBox() const { return m_combo; }
    // "image" once the entry's flag image arrived, else "emoji".
    QString flagShownAt(int index) const;

private:
    void loadFlag(int index, const QString& code);
    void fetchFlag(int index, const QUrl& url, bool allowCache);

    std::function<void(const QString&)> m_onChanged;
    QComboBox* m_combo;
    QNetworkAccessManager* m_network;
};
