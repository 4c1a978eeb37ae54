#pragma once
// A test that draws a form on the page images of the program's resources;
// the image folder in use before is set back afterwards.
#include <QString>
#include <gtest/gtest.h>

#include "app/Immagini.h"

class ImmaginiDelProgramma : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cartella = Immagini::cartella();
        Immagini::impostaCartella(QStringLiteral(":/immagini"));
        Immagini::dimenticaTutte();
    }
    void TearDown() override
    {
        Immagini::impostaCartella(m_cartella);
        Immagini::dimenticaTutte();
    }
    QString m_cartella;
};
