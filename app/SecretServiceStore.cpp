#include "app/SecretServiceStore.h"

// Qt's keyword macros would rewrite glib's struct members where this file shares a
// translation unit with Qt code.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <algorithm>
#include <string>

namespace vexil {

namespace {

// Items carry the application's schema and the key as their one attribute.
const SecretSchema* Schema()
{
    static const SecretSchema schema = {
        "com.corvane.vexil.Password",
        SECRET_SCHEMA_NONE,
        {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// Drops a GError; whatever it says stays out of logs, as it may name the item.
bool Failed(GError* error)
{
    if (error == nullptr)
        return false;
    g_error_free(error);
    return true;
}

} // namespace

std::unique_ptr<SecretStore> SecretServiceStore::Connect()
{
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (Failed(error) || service == nullptr)
        return nullptr;
    g_object_unref(service);
    // A lookup proves that the service answers, not only that the bus knows its name.
    gchar* probe = secret_password_lookup_sync(Schema(), nullptr, &error, "key", "probe", nullptr);
    if (probe != nullptr)
        secret_password_free(probe);
    if (Failed(error))
        return nullptr;
    return std::unique_ptr<SecretStore>(new SecretServiceStore);
}

std::optional<BCFString> SecretServiceStore::Get(const BCFString& key)
{
    GError* error = nullptr;
    const std::string name = key.ToUTF8();
    gchar* value = secret_password_lookup_sync(Schema(), nullptr, &error, "key", name.c_str(), nullptr);
    if (Failed(error) || value == nullptr)
        return std::nullopt;
    BCFString result = BCFString::FromUTF8(value);
    secret_password_free(value);
    return result;
}

bool SecretServiceStore::Set(const BCFString& key, const BCFString& value)
{
    GError* error = nullptr;
    const std::string name = key.ToUTF8();
    std::string secret = value.ToUTF8();
    const std::string label = "Vexil: " + name;
    const gboolean stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       secret.c_str(), nullptr, &error, "key", name.c_str(), nullptr);
    // The clear text leaves memory with this call.
    std::fill(secret.begin(), secret.end(), '\0');
    return !Failed(error) && stored;
}

void SecretServiceStore::Forget(const BCFString& key)
{
    GError* error = nullptr;
    const std::string name = key.ToUTF8();
    (void)secret_password_clear_sync(Schema(), nullptr, &error, "key", name.c_str(), nullptr);
    (void)Failed(error);
}

std::shared_ptr<void> InstallDesktopSecretStore()
{
    auto selector = std::make_shared<SecretStoreSelector>([] { return SecretServiceStore::Connect(); });
    SetSecretStore(selector.get());
    return std::shared_ptr<void>(nullptr, [selector](void*) { SetSecretStore(nullptr); });
}

} // namespace vexil
