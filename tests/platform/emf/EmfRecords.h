#pragma once
// Reads an enhanced metafile back record by record, checking the frame every reader relies on:
// the header (signature, byte and record counts), sizes that stay inside the file and are
// multiples of four, object handles created before use and freed at the end, and one end record
// last.

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtEndian>

#include <cstring>
#include <set>

struct EmfRecord {
    quint32 type = 0;
    QByteArray bytes;  // the whole record

    quint32 u32(int offset) const { return qFromLittleEndian<quint32>(bytes.constData() + offset); }
    qint32 i32(int offset) const { return qint32(u32(offset)); }
    quint16 u16(int offset) const { return qFromLittleEndian<quint16>(bytes.constData() + offset); }
    QRect rectAt(int offset) const {
        return QRect(QPoint(i32(offset), i32(offset + 4)), QPoint(i32(offset + 8), i32(offset + 12)));
    }
    // The points of a POLYGON/POLYLINE/POLYBEZIER(TO) record, in logical units.
    QList<QPoint> points() const {
        QList<QPoint> out;
        const quint32 n = u32(24);
        for (quint32 i = 0; i < n; ++i) out.append(QPoint(i32(28 + 8 * int(i)), i32(32 + 8 * int(i))));
        return out;
    }
    QString utf16At(int offset, int chars) const {
        QString s;
        for (int i = 0; i < chars; ++i) s.append(QChar(u16(offset + 2 * i)));
        return s;
    }
};

struct EmfFile {
    QString error;  // empty when the file is well formed
    QList<EmfRecord> records;

    QList<EmfRecord> ofType(quint32 type) const {
        QList<EmfRecord> out;
        for (const EmfRecord& r : records)
            if (r.type == type) out.append(r);
        return out;
    }
    int count(quint32 type) const { return int(ofType(type).size()); }
    // The text of every EXTTEXTOUTW record, in order.
    QStringList texts() const {
        QStringList out;
        for (const EmfRecord& r : ofType(84)) out.append(r.utf16At(int(r.u32(48)), int(r.u32(44))));
        return out;
    }
    // The face names of the fonts created.
    QStringList fontFaces() const {
        QStringList out;
        for (const EmfRecord& r : ofType(82)) {
            QString face = r.utf16At(12 + 28, 32);
            out.append(face.left(face.indexOf(QChar(0))));
        }
        return out;
    }
};

inline EmfFile readEmf(const QByteArray& data) {
    EmfFile file;
    auto fail = [&](const QString& why) {
        file.error = why;
        return file;
    };
    if (data.size() < 108) return fail(QStringLiteral("shorter than a header"));
    std::set<quint32> live;
    quint32 handles = 0;
    qsizetype at = 0;
    while (at < data.size()) {
        if (data.size() - at < 8) return fail(QStringLiteral("record head cut at %1").arg(at));
        EmfRecord r;
        r.type = qFromLittleEndian<quint32>(data.constData() + at);
        const quint32 size = qFromLittleEndian<quint32>(data.constData() + at + 4);
        if (size < 8 || size % 4 || size > quint64(data.size() - at))
            return fail(QStringLiteral("record %1 at %2 has size %3").arg(r.type).arg(at).arg(size));
        r.bytes = data.mid(at, size);
        if (file.records.isEmpty()) {
            if (r.type != 1) return fail(QStringLiteral("first record is not the header"));
            if (r.u32(40) != 0x464D4520) return fail(QStringLiteral("no signature"));
            if (r.u32(44) != 0x10000) return fail(QStringLiteral("version"));
            if (r.u32(48) != quint32(data.size()))
                return fail(QStringLiteral("byte count %1 of %2").arg(r.u32(48)).arg(data.size()));
            handles = r.u16(56);
        } else if (r.type == 1) {
            return fail(QStringLiteral("a second header"));
        }
        // Object handles: created into a free slot below the header's count, selected only while
        // they live (stock objects have the high bit), deleted once.
        if (r.type == 38 || r.type == 39 || r.type == 82 || r.type == 95) {
            const quint32 h = r.u32(8);
            if (h == 0 || h >= handles) return fail(QStringLiteral("handle %1 outside the table").arg(h));
            if (!live.insert(h).second) return fail(QStringLiteral("handle %1 made twice").arg(h));
        } else if (r.type == 37) {
            const quint32 h = r.u32(8);
            if (!(h & 0x80000000u) && !live.count(h))
                return fail(QStringLiteral("handle %1 selected while free").arg(h));
        } else if (r.type == 40) {
            if (!live.erase(r.u32(8))) return fail(QStringLiteral("handle %1 deleted while free").arg(r.u32(8)));
        }
        file.records.append(r);
        at += size;
    }
    if (file.records.last().type != 14) return fail(QStringLiteral("last record is not the end record"));
    if (file.records.first().u32(52) != quint32(file.records.size())) return fail(QStringLiteral("record count"));
    if (!live.empty()) return fail(QStringLiteral("%1 objects never deleted").arg(live.size()));
    return file;
}
