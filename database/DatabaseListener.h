#pragma once

// What a change made through a database object touched.
enum class DatabaseChange {
    // The object names another database (or none).
    Path,
    // Games were added, replaced or removed: a save, an import, a merge, a purge.
    Games,
    // A game's deletion mark.
    Marks,
};

// Told of the changes made through a database object, on the thread that owns the object (the window thread).
class IDatabaseListener {
public:
    virtual ~IDatabaseListener() = default;
    virtual void OnDatabaseChange(DatabaseChange change) = 0;
};
