/*
 * Closing happens once: later close() calls emit nothing.
 */
#include "Bloc/bloc.h"

BlocBase::BlocBase(QObject* parent)
    : QObject(parent) {}

BlocBase::~BlocBase() = default;

void BlocBase::close() {
    if (m_closed)
        return;
    m_closed = true;
    emit closed();
}
