// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/digitlist.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>

#include <array>

namespace carnea {
namespace {

// The ten rows "0" .. "9", made once for all the lists of the program.
class DigitRows : public QAbstractListModel
{
public:
    DigitRows()
    {
        for (int d = 0; d < int(m_text.size()); ++d)
            m_text[size_t(d)] = QString::number(d);
    }

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_text.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(m_text.size()) || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return m_text[size_t(index.row())];
    }

    // A list item's flags: chosen and dragged, never edited (an edit key or
    // a double-click opens no editor).
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    }

    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }

private:
    std::array<QString, 10> m_text;
};

DigitRows &digitRows()
{
    static DigitRows rows;
    return rows;
}

} // namespace

DigitList::DigitList(QWidget *parent)
    : QListView(parent)
{
    // Every row is a digit of the same width: the size of the first is
    // that of all, so the list is laid out without measuring each row.
    setUniformItemSizes(true);
    setModel(&digitRows());
}

int DigitList::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void DigitList::setCurrentRow(int row)
{
    selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

void DigitList::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QListView::selectionChanged(selected, deselected);
    Q_EMIT rowSelectionChanged();
}

} // namespace carnea
