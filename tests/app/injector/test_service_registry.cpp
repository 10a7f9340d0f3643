/*
 * Exercises ServiceRegistry with small types of its own, from registration through lookup to
 * removal. fill() registers a dependency and two rival Greeter factories, and the environment name
 * given to the registry decides which of the two takes effect. The tests cover three lifetimes, an
 * object built per lookup, one handed in ready-made and one built on first lookup, as well as the
 * errors for missing and repeated registrations. A registered type has to be unregistered before
 * it can be registered again.
 */
#include "injector/service_registry.h"

#include <QtTest>

namespace {

// The tests compare pointers to this type, never its content, to see whether two lookups gave the
// same object.
struct Dependency
{
    int id = 0;
};

class Greeter
{
public:
    virtual ~Greeter() = default;
    virtual QString name() const = 0;
};

class LocalGreeter : public Greeter
{
public:
    QString name() const override { return QStringLiteral("local"); }
};

class RemoteGreeter : public Greeter
{
public:
    explicit RemoteGreeter(std::shared_ptr<Dependency> dependency) : clock(std::move(dependency)) {}
    QString name() const override { return QStringLiteral("remote"); }
    // Public so that a test can see which Dependency the factory passed in.
    std::shared_ptr<Dependency> clock;
};

const QStringList kAll{QStringLiteral("remote"), QStringLiteral("engineering"), QStringLiteral("local")};

// The environment lists of the two Greeter factories do not overlap, so in each of the three
// environments one is accepted and the other skipped. An overlap would register Greeter twice
// there, which throws RegistryException.
void fill(ServiceRegistry &registry)
{
    registry.registerFactory<Dependency>([](ServiceRegistry &) { return std::make_shared<Dependency>(); });
    registry.registerFactory<Greeter>([](ServiceRegistry &) { return std::make_shared<LocalGreeter>(); },
                                      {QStringLiteral("engineering"), QStringLiteral("local")});
    // The dependency is fetched when the factory runs, at lookup, so it need not be registered
    // before this call.
    registry.registerFactory<Greeter>([](ServiceRegistry
                                             &r) { return std::make_shared<RemoteGreeter>(r.get<Dependency>()); },
                                      {QStringLiteral("remote")});
}

} // namespace

class TestServiceRegistry : public QObject
{
    Q_OBJECT

private slots:
    void environmentSelectsRegistration_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("expected");
        QTest::newRow("remote") << "remote"
                                << "remote";
        QTest::newRow("engineering") << "engineering"
                                     << "local";
        QTest::newRow("local") << "local"
                               << "local";
    }

    void environmentSelectsRegistration()
    {
        QFETCH(QString, environment);
        QFETCH(QString, expected);
        ServiceRegistry registry(environment);
        fill(registry);
        QCOMPARE(registry.get<Greeter>()->name(), expected);
    }

    void registrationForOtherEnvironmentsIsSkipped()
    {
        ServiceRegistry registry(QStringLiteral("local"));
        // A skipped registration returns false rather than throwing. It leaves the type free, so
        // the second call below can still register it.
        QVERIFY(!registry.registerFactory<Dependency>([](ServiceRegistry &) { return std::make_shared<Dependency>(); },
                                                      {QStringLiteral("remote")}));
        QVERIFY(!registry.isRegistered<Dependency>());
        QVERIFY(registry.registerFactory<Dependency>([](ServiceRegistry &) { return std::make_shared<Dependency>(); },
                                                     kAll));
        QVERIFY(registry.isRegistered<Dependency>());
    }

    void factoryBuildsNewObjectWithDependenciesEachLookup()
    {
        ServiceRegistry registry(QStringLiteral("remote"));
        fill(registry);
        const auto first = std::dynamic_pointer_cast<RemoteGreeter>(registry.get<Greeter>());
        const auto second = std::dynamic_pointer_cast<RemoteGreeter>(registry.get<Greeter>());
        QVERIFY(first && second);
        QVERIFY(first != second);
        // The nested lookup follows the same rule: each greeter gets a Dependency of its own,
        // because that type is registered as a factory too.
        QVERIFY(first->clock && first->clock != second->clock);
    }

    void singletonAnswersSameObject()
    {
        ServiceRegistry registry(QStringLiteral("local"));
        auto clock = std::make_shared<Dependency>();
        registry.registerSingleton<Dependency>(clock);
        QCOMPARE(registry.get<Dependency>(), clock);
        QCOMPARE(registry.get<Dependency>(), registry.get<Dependency>());
    }

    void lazySingletonIsBuiltOnceOnFirstLookup()
    {
        ServiceRegistry registry(QStringLiteral("local"));
        int built = 0;
        registry.registerLazySingleton<Dependency>([&built](ServiceRegistry &) {
            ++built;
            return std::make_shared<Dependency>();
        });
        // Registering alone must not build anything. The count goes from 0 to 1 at the first
        // lookup and stays there after the second.
        QCOMPARE(built, 0);
        const auto first = registry.get<Dependency>();
        QCOMPARE(registry.get<Dependency>(), first);
        QCOMPARE(built, 1);
    }

    void unregisteredLookupNamesTheType()
    {
        ServiceRegistry registry(QStringLiteral("engineering"));
        try {
            registry.get<Greeter>();
            // Without this line a lookup that does not throw would let the test pass.
            QFAIL("lookup of an unregistered type succeeded");
        } catch (const RegistryException &e) {
            // The message has to carry both the type and the environment, since a type can be
            // registered in one environment and absent in another.
            QVERIFY2(e.message().contains(QStringLiteral("Greeter")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("engineering")), qPrintable(e.message()));
        }
    }

    void removalThenReplacement()
    {
        ServiceRegistry registry(QStringLiteral("remote"));
        // In this environment the remote factory now holds the Greeter slot, so the singleton
        // below collides with it.
        fill(registry);
        // A second registration of a type is a programming error…
        QVERIFY_THROWS_EXCEPTION(RegistryException,
                                 registry.registerSingleton<Greeter>(std::make_shared<LocalGreeter>()));
        // …a replacement removes the old one first.
        registry.unregister<Greeter>();
        QVERIFY(!registry.isRegistered<Greeter>());
        // The local factory that fill() offered was skipped, not kept in reserve, so nothing takes
        // the removed one's place.
        QVERIFY_THROWS_EXCEPTION(RegistryException, registry.get<Greeter>());
        auto replacement = std::make_shared<LocalGreeter>();
        registry.registerSingleton<Greeter>(replacement);
        // The cast gives both sides the same pointer type, as QCOMPARE expects; the check is that
        // the very object handed in comes back.
        QCOMPARE(registry.get<Greeter>(), std::static_pointer_cast<Greeter>(replacement));
        // Removing one type must leave the others registered.
        QVERIFY(registry.isRegistered<Dependency>());
    }
};

QTEST_GUILESS_MAIN(TestServiceRegistry)
#include "test_service_registry.moc"
