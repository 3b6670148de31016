<?xml version="1.0" encoding="UTF-8"?>
<!-- One ranking of the statistics page in full. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="rankings.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/StatisticsData">
    <xsl:call-template name="ranking-page"><xsl:with-param name="title" select="$T_069"/></xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
