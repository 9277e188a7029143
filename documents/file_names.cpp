#include "documents/file_names.h"

namespace quorvel::documents {

QString bareFileName(QStringView name)
{
    qsizetype start = name.size();
    while (start > 0) {
        const QChar character = name[start - 1];
        if (character == u'\\' || character == u':' || character == u'/')
            break;
        --start;
    }
    return name.sliced(start).toString();
}

QString lowerCasedBareName(QStringView name)
{
    QString bare = bareFileName(name);
    for (QChar& character : bare) {
        if (character >= u'A' && character <= u'Z')
            character = QChar(character.unicode() + (u'a' - u'A'));
    }
    return bare;
}

}  // namespace quorvel::documents
