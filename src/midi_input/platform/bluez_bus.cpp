/*
 * Wraps the GDBus calls the BlueZ code needs. Each read of BlueZ's object tree is one
 * GetManagedObjects call, copied into a Snapshot of Objects. Their per-interface property
 * dictionaries are then read through text, flag, number and strings, which give an empty answer
 * for a missing key or a value of another type. call turns a GError into a failed Result, keeping
 * its message and, when asked, its remote error name. run_in_loop hands work to one process-wide
 * thread running a private main context, so signal subscriptions made there deliver their
 * callbacks on that thread.
 */
#include "midi_input/platform/bluez_bus.hpp"

#include <future>
#include <thread>

namespace tv::midi_input::bluez {
namespace {

// Takes ownership of `error` and frees it, returning its message. When `remote_error` is given, it
// is set to the D-Bus error name, or to an empty string for an error that did not come from the
// remote side. A null error gives the fixed fallback message and leaves `remote_error` untouched.
std::string take_error(GError* error, std::string* remote_error) {
  std::string message = error ? error->message : "unknown D-Bus error";
  if (error && remote_error) {
    gchar* name = g_dbus_error_get_remote_error(error);
    *remote_error = name ? name : "";
    g_free(name);
  }
  if (error) g_error_free(error);
  return message;
}

// A null dictionary reads as a missing key, so callers may pass the props of an object lacking
// that interface. A null type accepts a value of any type, and the result is a new reference the
// caller must unref.
GVariant* lookup(GVariant* props, const char* key, const GVariantType* type) {
  return props ? g_variant_lookup_value(props, key, type) : nullptr;
}

// A main context with its own thread, made on first use and kept for the process.
GMainContext* loop_context() {
  // The lambda runs once, thread-safely, on the first call. The detached thread makes the context
  // its thread default and runs a loop on it that is never quit.
  static GMainContext* context = [] {
    GMainContext* made = g_main_context_new();
    std::thread([made] {
      g_main_context_push_thread_default(made);
      GMainLoop* loop = g_main_loop_new(made, FALSE);
      g_main_loop_run(loop);
    }).detach();
    return made;
  }();
  return context;
}

}  // namespace

GVariant* Object::props(const char* interface) const {
  for (const auto& [name, dict] : interfaces) {
    if (name == interface) return dict.get();
  }
  return nullptr;
}

const Object* Snapshot::find(const std::string& path) const {
  for (const auto& o : objects) {
    if (o.path == path) return &o;
  }
  return nullptr;
}

// The key is looked up with any type so that both strings and object paths, such as a device's
// Adapter, can be read. A value of another type gives an empty answer, as a missing key does.
std::optional<std::string> text(GVariant* props, const char* key) {
  GVariant* v = lookup(props, key, nullptr);
  if (!v) return std::nullopt;
  std::optional<std::string> out;
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_STRING) || g_variant_is_of_type(v, G_VARIANT_TYPE_OBJECT_PATH)) {
    out = g_variant_get_string(v, nullptr);
  }
  g_variant_unref(v);
  return out;
}

std::optional<bool> flag(GVariant* props, const char* key) {
  GVariant* v = lookup(props, key, G_VARIANT_TYPE_BOOLEAN);
  if (!v) return std::nullopt;
  bool out = g_variant_get_boolean(v);
  g_variant_unref(v);
  return out;
}

// Accepts 16- or 32-bit unsigned values and widens them to 32 bits; any other type reads as empty.
std::optional<std::uint32_t> number(GVariant* props, const char* key) {
  GVariant* v = lookup(props, key, nullptr);
  if (!v) return std::nullopt;
  std::optional<std::uint32_t> out;
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT16)) out = g_variant_get_uint16(v);
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32)) out = g_variant_get_uint32(v);
  g_variant_unref(v);
  return out;
}

// A missing key and a value that is not a string array both give an empty vector.
// g_variant_get_strv returns a container whose strings point into `v`, so the strings are copied
// first and only the container is freed.
std::vector<std::string> strings(GVariant* props, const char* key) {
  std::vector<std::string> out;
  GVariant* v = lookup(props, key, G_VARIANT_TYPE_STRING_ARRAY);
  if (!v) return out;
  gsize n = 0;
  const gchar** items = g_variant_get_strv(v, &n);
  for (gsize i = 0; i < n; ++i) out.emplace_back(items[i]);
  g_free(items);
  g_variant_unref(v);
  return out;
}

Result<Bus> system_bus() {
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  if (!address) return fail("No system bus: " + take_error(error, nullptr));
  // A connection of its own, so that a bus that goes away never ends the program.
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  g_free(address);
  if (!bus) return fail("No system bus: " + take_error(error, nullptr));
  return Bus(bus);
}

Result<Variant> call(GDBusConnection* bus, const std::string& path, const char* interface, const char* method,
                     GVariant* params, int timeout_ms, std::string* remote_error) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, kService, path.c_str(), interface, method, params, nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, timeout_ms, nullptr, &error);
  if (!reply) return fail(take_error(error, remote_error));
  return Variant(reply);
}

Result<Snapshot> managed_objects(GDBusConnection* bus) {
  auto reply = call(bus, "/", "org.freedesktop.DBus.ObjectManager", "GetManagedObjects", nullptr, 10'000);
  if (!reply) return fail(reply.error());
  Snapshot snap;
  GVariant* objects = g_variant_get_child_value(reply->get(), 0);
  GVariantIter outer;
  g_variant_iter_init(&outer, objects);
  const gchar* path = nullptr;
  GVariant* interfaces = nullptr;
  // '&o' borrows the path from the reply, so Object copies it. '@a{sa{sv}}' hands out a new
  // reference, released at the end of each pass.
  while (g_variant_iter_next(&outer, "{&o@a{sa{sv}}}", &path, &interfaces)) {
    Object object{path, {}};
    GVariantIter inner;
    g_variant_iter_init(&inner, interfaces);
    const gchar* name = nullptr;
    GVariant* props = nullptr;
    // Each property dictionary is a new reference owned by its Variant, so the Snapshot keeps it
    // alive after the reply is released.
    while (g_variant_iter_next(&inner, "{&s@a{sv}}", &name, &props)) {
      object.interfaces.emplace_back(name, Variant(props));
    }
    g_variant_unref(interfaces);
    snap.objects.push_back(std::move(object));
  }
  g_variant_unref(objects);
  return snap;
}

// The Job lives on this stack frame, which is sound only because the function waits for the
// callback to set the promise. That way `fn` and `done` outlive their use on the loop thread.
void run_in_loop(const std::function<void()>& fn) {
  std::promise<void> done;
  struct Job {
    const std::function<void()>* fn;
    std::promise<void>* done;
  } job{&fn, &done};
  g_main_context_invoke(
      loop_context(),
      [](gpointer data) -> gboolean {
        auto* j = static_cast<Job*>(data);
        (*j->fn)();
        j->done->set_value();
        return G_SOURCE_REMOVE;
      },
      &job);
  done.get_future().wait();
}

}  // namespace tv::midi_input::bluez
