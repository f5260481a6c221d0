-- Main database of one distribution centre (SQL dialect 3, default charset UTF8).
-- Statements end with ";"; no procedure bodies, so the loader can split there.

-- The ledger. CODDH identifies an entry: yyyymmddhhnnsszzz, a weekday digit
-- (1 = Sunday) and "PL"; it is wider than 20 characters because older rows of
-- the host carried longer identifiers. VALOR is signed (debits negative), VENDA
-- is the sale that earned a commission and is empty on manual entries.
create table kestros (
  CODDH varchar(30) not null,
  DATA date,
  HORA time,
  CODIGO_FAVORECIDO integer,
  LOTE integer,
  HISTORICO varchar(100),
  VALOR double precision,
  USUARIO varchar(20),
  DOCUMENTO varchar(20),
  VENDA double precision,
  MOTORISTA varchar(50),
  CENTRO_CUSTO varchar(50),
  constraint pk_kestros primary key (CODDH)
);

-- The browser asks for a period ordered by date and time, and balances per payee.
create index ix_kestros_data_hora on kestros (DATA, HORA);
create index ix_kestros_favorecido on kestros (CODIGO_FAVORECIDO);

-- Payees: sales representatives and drivers. COD_FORNECEDOR is the payee's
-- code as a supplier in the host's own records; the cash book needs it.
create table favorecidos_kestros (
  CODIGO integer not null,
  NOME varchar(60) not null,
  PERCENTUAL numeric(9,2) default 0,
  ATIVO varchar(3) default 'SIM' not null,
  COD_FORNECEDOR integer,
  constraint pk_favorecidos_kestros primary key (CODIGO),
  constraint ck_favorecidos_kestros_ativo check (ATIVO in ('SIM', 'NÃO'))
);

-- Posting looks a payee's code up by name.
create index ix_favorecidos_kestros_nome on favorecidos_kestros (NOME);

-- Sales lines: what was sold on which day and by whom. The browser sums
-- QUANT * VALOR_BRUTO over a period.
create table custo (
  ID integer not null,
  REFERENCIA date not null,
  CODIGO_FAVORECIDO integer,
  DOCUMENTO varchar(20),
  PRODUTO varchar(80),
  QUANT double precision default 0 not null,
  VALOR_BRUTO double precision default 0 not null,
  constraint pk_custo primary key (ID)
);

create index ix_custo_referencia on custo (REFERENCIA);

-- The business cash book. Posting writes all 23 columns with literal values:
-- DATA from a 'mm/dd/yyyy' text, VALOR with four decimals and always positive
-- (DEB_CRE carries the direction). The host's other modules write here too,
-- so only what every writer fills is mandatory and there is no key.
create table caixaempresarial (
  DATA date not null,
  DATA_HORA timestamp not null,
  USUARIO varchar(31) not null,
  DEB_CRE varchar(7) not null,
  DESPESA varchar(3),
  VALOR numeric(18,4) not null,
  DESCRICAO varchar(100),
  MOVIMENTO varchar(40),
  ORIGEM varchar(20),
  NF varchar(20),
  COD_FORNECEDOR integer,
  ANTECIPADO varchar(3),
  DOCUMENTO varchar(20),
  TPPAGTO varchar(1),
  FECHADO varchar(3),
  CODDH varchar(30),
  CENTRO_CUSTO varchar(50),
  PREST integer,
  PEDIDO integer,
  NOME_BANCO varchar(60),
  AGENCIA varchar(20),
  CONTA varchar(20),
  CD varchar(40),
  constraint ck_caixaempresarial_deb_cre check (DEB_CRE in ('DÉBITO', 'CRÉDITO'))
);

create index ix_caixaempresarial_data on caixaempresarial (DATA);
create index ix_caixaempresarial_coddh on caixaempresarial (CODDH);
