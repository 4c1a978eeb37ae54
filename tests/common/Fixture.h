#pragma once
// Fixtures that give each test its own empty data and config folders, and
// one with a fresh "brivon.sdb" already created and connected.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/InterazioneRegistrata.h"
#include "common/StampaQt.h"

class CartellaDatiProva : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString cartellaDati() const;   // $XDG_DATA_HOME
    QString cartellaConfig() const; // $XDG_CONFIG_HOME

    QTemporaryDir m_tmp;
    SeamDiProva seam;
};

class BancaDatiProva : public CartellaDatiProva {
protected:
    void SetUp() override;
    // Runs one statement on the program's connection; fails the test on error.
    void sql(const QString& istruzione);
    // The first column of the first row of a query, or an invalid value.
    QVariant valoreSql(const QString& query);
};
