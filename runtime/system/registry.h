#pragma once

#include "types.h"

#include <QString>

namespace runtime {

// The registry as the program declares it: open a key, read one value,
// close the key, with the system's return codes. The keys and values come
// from the current RegistryBackend; these functions keep the open handles
// and turn texts into the ANSI copies the declared functions work on.

// The predefined roots.
constexpr Long HKEY_CLASSES_ROOT = static_cast<Long>(0x80000000u);
constexpr Long HKEY_CURRENT_USER = static_cast<Long>(0x80000001u);
constexpr Long HKEY_LOCAL_MACHINE = static_cast<Long>(0x80000002u);
constexpr Long HKEY_USERS = static_cast<Long>(0x80000003u);

// Access rights of a key.
constexpr Long KEY_QUERY_VALUE = 0x0001;
constexpr Long KEY_SET_VALUE = 0x0002;
constexpr Long KEY_CREATE_SUB_KEY = 0x0004;
constexpr Long KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr Long KEY_NOTIFY = 0x0010;
constexpr Long KEY_CREATE_LINK = 0x0020;
constexpr Long READ_CONTROL = 0x00020000;
// &H20019: what reading a key's values needs, and all an ordinary user
// holds under HKEY_LOCAL_MACHINE.
constexpr Long KEY_READ = READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;

// Value types.
constexpr Long REG_NONE = 0;
constexpr Long REG_SZ = 1;
constexpr Long REG_EXPAND_SZ = 2;
constexpr Long REG_BINARY = 3;
constexpr Long REG_DWORD = 4;

// Return codes.
constexpr Long ERROR_SUCCESS = 0;
constexpr Long ERROR_FILE_NOT_FOUND = 2;
constexpr Long ERROR_ACCESS_DENIED = 5;
constexpr Long ERROR_INVALID_HANDLE = 6;
constexpr Long ERROR_INVALID_PARAMETER = 87;
constexpr Long ERROR_MORE_DATA = 234;

// Opens the key subKey below an open key or a root with the rights asked
// for. ERROR_FILE_NOT_FOUND where there is no such key, ERROR_ACCESS_DENIED
// where it grants fewer rights; result holds the new handle on success and
// 0 otherwise.
Long RegOpenKeyExA(Long key, const QString &subKey, Long options, Long desiredAccess, Long &result);

// Reads the value valueName of an open key into the ANSI copy of data.
// dataSize comes in as the capacity in bytes and goes out as the bytes the
// value holds; a value over the capacity is not written and returns
// ERROR_MORE_DATA. The whole copy is converted back into data, so bytes
// past the value keep what the text held. The data of a string value is
// handed over as stored: with its terminating zero byte where it was
// stored with one, without where not.
Long RegQueryValueExA(Long key, const QString &valueName, Long reserved, Long &type, QString &data,
                      Long &dataSize);

// Closes a handle from RegOpenKeyExA; ERROR_INVALID_HANDLE for any other
// (0 among them).
Long RegCloseKey(Long key);

// The number of keys open at the moment; a test checks with it that
// whoever opened a key closed it.
qsizetype OpenRegistryKeys();

} // namespace runtime
