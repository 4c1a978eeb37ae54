#pragma once
// The simplified F24 at start-up: how a stored form opens in its window and
// how the batch print reads, checks and draws it.
void registraModuloF24Sempl();
