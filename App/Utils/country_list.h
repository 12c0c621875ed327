#pragma once

#include "Utils/country_drop_down_widget.h"

#include <QList>
#include <QString>

// One entry of the country table.
struct CountryRecord {
    QString name;
    QString flag; // the two regional indicator symbols of `code`; empty where there is no flag
    QString code; // ISO 3166-1 alpha-2, plus "XK" and "AN"
    QString dial_code;
};

// The one country table of the dial-code drop-downs: India first, then by name. Built once on first use
// and never changed.
const QList<CountryRecord>& countrys();
// The same table as the drop-down takes it.
const QList<CountryEntry>& countryDropDownEntries();
