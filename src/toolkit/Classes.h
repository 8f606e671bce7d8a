// The class registry that streams create components from by name, and the declared type names
// of published properties.
#pragma once

#include "toolkit/Components.h"

#include <QByteArray>
#include <QMetaObject>
#include <QMetaProperty>
#include <QString>

using TComponentFactory = TComponentBase* (*)(TComponentBase* owner);

struct TRegisteredClass {
    QString Name;            // the name streams use, e.g. "TBCShapes"
    const QMetaObject* Meta; // the class itself
    TComponentFactory Create;
};

// Registers a class under a name (by default its C++ name without namespaces). Registering the
// same class again does nothing; another class under a taken name raises
// "A class named %s already exists".
void RegisterClass(const QString& name, const QMetaObject* meta, TComponentFactory create);
template <class T> void RegisterClass(const QString& name = {}) {
    RegisterClass(name, &T::staticMetaObject,
                  [](TComponentBase* owner) -> TComponentBase* { return new T(owner); });
}
void UnRegisterClass(const QMetaObject* meta);

// The registered class of that name, letter case ignored; nullptr when there is none.
const TRegisteredClass* FindRegisteredClass(const QString& name);
// The name a class is streamed under: its registered name, else its C++ name without namespaces.
QString StreamClassName(const QMetaObject* meta);

// The type of a property as its declaration spells it. Qt reports a typedef by the type it
// stands for (a TColor property says "int"); this reads the name moc recorded instead.
QByteArray DeclaredTypeName(const QMetaProperty& property);
